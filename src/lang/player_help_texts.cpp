/*
 * Returns short interface texts in a requested language and works out which language the running
 * screen uses. A text method keeps its six translations in one fixed order and hands them to pick,
 * which selects by the language's column. The text methods take the language from the caller and
 * do not look it up; screenLanguage can supply it.
 */
#include "lang/player_help_texts.hpp"

#include <array>

#include "engine/engine.hpp"
#include "lang/localization_manager.hpp"

namespace qm {

namespace {

// TR, EN, ES, DE, RU, DU.
using Texts = std::array<const char*, 6>;

// The index is not checked, so column has to stay within 0 to 5 and follow the table order: the
// German text sits at index 3. A table with fewer than six texts would still compile and end in
// null pointers, from which no std::string may be built.
std::string pick(const Texts& t, Lang lang) {
    return t[language_rules::column(lang)];
}

}  // namespace

std::string PlayerHelpTexts::guideTyping(Lang lang) {
    static const Texts t{"Harfleri klavyeden yazarak da oynayabilirsin.",
                         "You can also type the letters on your keyboard.",
                         "También puedes escribir las letras con el teclado.",
                         "Du kannst die Buchstaben auch auf der Tastatur tippen.",
                         "Буквы можно набирать и на клавиатуре.",
                         "Je kunt de letters ook op je toetsenbord typen."};
    return pick(t, lang);
}

std::string PlayerHelpTexts::keyboardHint(Lang lang) {
    static const Texts t{"Klavye: harfleri yaz · Enter kontrol eder · Backspace siler",
                         "Keyboard: type the letters · Enter checks · Backspace undoes",
                         "Teclado: escribe las letras · Intro comprueba · Retroceso borra",
                         "Tastatur: Buchstaben tippen · Enter prüft · Rücktaste löscht",
                         "Клавиатура: буквы · Enter — проверить · Backspace — стереть",
                         "Toetsenbord: typ de letters · Enter controleert · Backspace wist"};
    return pick(t, lang);
}

std::string PlayerHelpTexts::showGuideAgain(Lang lang) {
    static const Texts t{"Rehberi yeniden göster",   "Show the guide again",
                         "Mostrar la guía otra vez", "Anleitung erneut zeigen",
                         "Показать подсказку снова", "Uitleg opnieuw tonen"};
    return pick(t, lang);
}

std::string PlayerHelpTexts::highContrastBoxes(Lang lang) {
    static const Texts t{"Yüksek kontrastlı kutular",  "High-contrast boxes",
                         "Casillas de alto contraste", "Kästchen mit hohem Kontrast",
                         "Контрастные клетки",         "Vakjes met hoog contrast"};
    return pick(t, lang);
}

// The engine is asked again on each call, so a new stored code or scene counts from the next call
// on.
Lang PlayerHelpTexts::screenLanguage() {
    Engine* e = Engine::current();
    if (!e) return Lang::TR;
    return LocalizationManager::screenLanguage(language_rules::storedCode(*e),
                                               language_rules::sceneName(*e));
}

}  // namespace qm
