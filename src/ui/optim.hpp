#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Sets the frame rate the game aims for when its scene loads.
class Optim : public Component {
  public:
    static constexpr int kTargetFrameRate = 60;

    const char* typeName() const override { return "Optim"; }
    void awake() override;
};

}  // namespace qm
