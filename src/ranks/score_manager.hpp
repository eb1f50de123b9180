#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Score keeping.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class ScoreManager : public Component {
  public:
    const char* typeName() const override { return "ScoreManager"; }
    void refreshScoreText() {}
    void updateScore(bool /*force*/) {}
    void refreshAndStartlevelPointTimer() {}
    void gainScore() {}
};

}  // namespace qm
