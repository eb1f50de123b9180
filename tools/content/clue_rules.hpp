#pragma once
#include <optional>
#include <string>
#include <vector>

#include "blocklist.hpp"
#include "content_language.hpp"

namespace qm::content {

// What makes a clue fit to show: 3 to 90 characters in the answer's language, no word that
// gives the answer away, nothing from the blocklist.
class ClueRules {
  public:
    static constexpr size_t kMinLength = 3;
    static constexpr size_t kMaxLength = 90;
    static constexpr size_t kMaxSynonyms = 3;

    // Both in the form Alphabet::comparable gives. True when the word is the answer, holds
    // it, or shares its stem (kitap / kitabı, run / runner, gelmek / gelen).
    static bool sharesStem(Lang lang, const std::u32string& answer, const std::u32string& word);

    // True when any word of the text, or the text read without spaces, gives the answer away.
    static bool leaks(Lang lang, const std::u32string& answer, const std::string& text);

    // A definition tidied into a clue (first letter capitalised, no final full stop), or
    // nothing when it breaks a rule.
    static std::optional<std::string> definitionClue(Lang lang, const std::u32string& answer,
                                                     const std::string& definition,
                                                     const Blocklist& blocklist);

    // One to three synonyms from the first group that gives two (else the first that gives
    // one), joined with ", ".
    static std::optional<std::string> synonymClue(Lang lang, const std::u32string& answer,
                                                  const std::vector<std::vector<std::string>>& sets,
                                                  const Blocklist& blocklist);

    static std::vector<std::u32string> words(Lang lang, const std::string& text);
};

}  // namespace qm::content
