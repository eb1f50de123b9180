#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The rankings screen.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class RankManager : public Component {
  public:
    const char* typeName() const override { return "RankManager"; }
};

}  // namespace qm
