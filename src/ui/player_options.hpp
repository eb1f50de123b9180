#pragma once

#include "engine/scene/component.hpp"

namespace qm {

class Label;
class Slider;

// The settings' player options, each a row that switches on a tap: "show the guide again"
// (the first-run guide on the next question, until a word is solved) and the high-contrast
// look of the answer boxes (stored, off until chosen). Their objects live in
// main/settings_player_options.json.
class PlayerOptions : public Component {
  public:
    static constexpr const char* kHighContrastKey = "highContrastBoxes";

    const char* typeName() const override { return "PlayerOptions"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;
    void update(float dt) override;

    Label* guideOptionText = nullptr;
    Slider* guideSwitch = nullptr;
    Label* guideSwitchText = nullptr;
    Label* contrastOptionText = nullptr;
    Slider* contrastSwitch = nullptr;
    Label* contrastSwitchText = nullptr;

    void toggleGuide();
    void toggleHighContrast();
    bool highContrast() const;

  private:
    void showSwitches();
    void applyHighContrast(bool on);

    bool contrast_ = false;
    int shown_ = -1;  // the two switches as last drawn, one bit each
};

}  // namespace qm
