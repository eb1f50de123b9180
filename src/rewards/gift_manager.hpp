#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Daily gifts and the in-game gift box.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class GiftManager : public Component {
  public:
    const char* typeName() const override { return "GiftManager"; }
    void setData() {}
    void startGiftProcess() {}
    void hideInGameDiamondArea() {}
    void hideVideoDiamondArea() {}
    void nextQuestionAction() {}
    void starAction() {}
};

}  // namespace qm
