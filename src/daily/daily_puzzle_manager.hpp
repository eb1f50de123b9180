#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The daily puzzle calendar.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class DailyPuzzleManager : public Component {
  public:
    const char* typeName() const override { return "DailyPuzzleManager"; }
    void initData() {}
    void checkButtonAlert() {}
    // True while the daily puzzle mode owns the play screen.
    bool dailyPuzzleActivated = false;
};

}  // namespace qm
