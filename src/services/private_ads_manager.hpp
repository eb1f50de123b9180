#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The game's own promotional panel.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class PrivateAdsManager : public Component {
  public:
    const char* typeName() const override { return "PrivateAdsManager"; }
};

}  // namespace qm
