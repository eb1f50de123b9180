#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Ad placements.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class AdsManager : public Component {
  public:
    const char* typeName() const override { return "AdsManager"; }
};

}  // namespace qm
