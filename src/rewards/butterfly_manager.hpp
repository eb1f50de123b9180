#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The butterfly event on the play screen.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class ButterflyManager : public Component {
  public:
    const char* typeName() const override { return "ButterflyManager"; }
    void resetCounter() {}
    void startProcess() {}
    void successAction() {}
    void setText() {}
};

}  // namespace qm
