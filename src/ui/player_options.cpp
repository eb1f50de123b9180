#include "ui/player_options.hpp"

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/play_help_manager.hpp"
#include "lang/language_manager.hpp"
#include "lang/player_help_texts.hpp"

namespace qm {

void PlayerOptions::readFields(FieldReader& f) {
    f.ref("guideOptionText", guideOptionText, true);
    f.ref("guideSwitch", guideSwitch, true);
    f.ref("guideSwitchText", guideSwitchText, true);
    f.ref("contrastOptionText", contrastOptionText, true);
    f.ref("contrastSwitch", contrastSwitch, true);
    f.ref("contrastSwitchText", contrastSwitchText, true);
}

void PlayerOptions::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "toggleGuide", [this] { toggleGuide(); });
    h.add(*this, "toggleHighContrast", [this] { toggleHighContrast(); });
}

void PlayerOptions::start() {
    const Lang lang = PlayerHelpTexts::screenLanguage();
    if (guideOptionText) guideOptionText->setText(PlayerHelpTexts::showGuideAgain(lang));
    if (contrastOptionText) contrastOptionText->setText(PlayerHelpTexts::highContrastBoxes(lang));
    contrast_ = engine().prefs().getInt(kHighContrastKey, 0) == 1;
    applyHighContrast(contrast_);
    // The switches are drawn once the settings open: the guide's state is only known once
    // the player's progress has been read.
}

// The guide's switch also turns off by itself when a word is solved; it shows what holds now
// whenever the settings are open.
void PlayerOptions::update(float) {
    if (guideSwitch && guideSwitch->object().activeInHierarchy()) showSwitches();
}

bool PlayerOptions::highContrast() const {
    return contrast_;
}

void PlayerOptions::toggleGuide() {
    auto* help = object().getComponent<PlayHelpManager>();
    if (!help) {
        Log::warn("PlayerOptions: no PlayHelpManager beside me; the guide cannot be asked for");
        return;
    }
    help->setGuideWanted(!help->guideWanted());
    showSwitches();
}

void PlayerOptions::toggleHighContrast() {
    contrast_ = !contrast_;
    if (!engine().prefs().setInt(kHighContrastKey, contrast_ ? 1 : 0))
        Log::warn("PlayerOptions: the high-contrast choice could not be stored");
    applyHighContrast(contrast_);
    // The switches are drawn once the settings open: the guide's state is only known once
    // the player's progress has been read.
}

void PlayerOptions::applyHighContrast(bool on) {
    LevelManager* lm = scene().managers().find<LevelManager>();
    if (lm) lm->setHighContrastBoxes(on);
}

void PlayerOptions::showSwitches() {
    auto show = [](Slider* slider, Label* text, bool on) {
        if (slider) slider->setValueWithoutNotify(on ? 1.f : 0.f);
        if (text) text->setText(on ? LanguageManager::getAcik() : LanguageManager::getKapali());
    };
    auto* help = object().getComponent<PlayHelpManager>();
    const bool guide = help && help->guideWanted();
    const int now = (guide ? 1 : 0) | (contrast_ ? 2 : 0);
    if (now == shown_) return;
    shown_ = now;
    show(guideSwitch, guideSwitchText, guide);
    show(contrastSwitch, contrastSwitchText, contrast_);
}

}  // namespace qm
