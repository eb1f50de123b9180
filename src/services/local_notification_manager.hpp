#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Local reminders for the daily gift.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class LocalNotificationManager : public Component {
  public:
    const char* typeName() const override { return "LocalNotificationManager"; }
    void requestPermission() {}
};

}  // namespace qm
