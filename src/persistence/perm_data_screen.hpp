#pragma once

namespace qm {

// What the stored state shows on the screen. PermData tells it when a shown value changes and
// the controller draws it, so the store never reaches into the controller's screen objects.
class PermDataScreen {
  public:
    virtual ~PermDataScreen() = default;

    // The sound setting, on or off: the switch and its caption.
    virtual void showSoundState(bool on) = 0;
    // The play screen's prices: the diamonds a video pays and a hint costs.
    virtual void showGameDiamondPrices(int adAmount, int hintCost) = 0;
    // The click of a settings button.
    virtual void playButtonSound() = 0;
};

}  // namespace qm
