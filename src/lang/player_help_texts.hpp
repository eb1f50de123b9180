#pragma once
#include <string>

#include "lang/language_rules.hpp"

namespace qm {

// The words of the helps we give players on top of the game itself: the first-run guide, the
// keyboard hint line and the two player options of the settings. They sit beside the screen's
// fixed labels, so they follow the same language as those (LocalizationManager::screenLanguage).
class PlayerHelpTexts {
  public:
    // After the hand has shown the swipe: the letters may be typed too.
    static std::string guideTyping(Lang lang);
    // The play screen's line for a window with a keyboard.
    static std::string keyboardHint(Lang lang);
    // The settings' option rows.
    static std::string showGuideAgain(Lang lang);
    static std::string highContrastBoxes(Lang lang);

    // The language of the running game's screen; Turkish without a running game.
    static Lang screenLanguage();
};

}  // namespace qm
