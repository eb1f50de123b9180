#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The timed diamond box.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class DiamondTimer : public Component {
  public:
    const char* typeName() const override { return "DiamondTimer"; }
    void startProcess() {}
    void nextLevelAction() {}
};

}  // namespace qm
