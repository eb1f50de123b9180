#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Inbox requests and contact messages.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class MessageNetwork : public Component {
  public:
    const char* typeName() const override { return "MessageNetwork"; }
};

}  // namespace qm
