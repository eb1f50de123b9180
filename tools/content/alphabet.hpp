#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "content_language.hpp"

namespace qm::content {

// UTF-8 text, letter case by each language's own rules, and the answer alphabets.
class Alphabet {
  public:
    static std::u32string decode(std::string_view utf8);  // bad bytes become U+FFFD
    static std::string encode(std::u32string_view text);

    static char32_t lower(Lang lang, char32_t c);  // Turkish: I -> ı, İ -> i
    static char32_t upper(Lang lang, char32_t c);  // Turkish: i -> İ, ı -> I
    static std::u32string lower(Lang lang, std::u32string_view text);
    static bool isLetter(char32_t c);

    // The answer letters of a word, lower case, with the marks the alphabet drops folded away
    // (Spanish accents, Russian ё, German ß as ss, Dutch ĳ as ij). Empty when the word holds
    // anything outside the language's alphabet.
    static std::optional<std::u32string> answerLetters(Lang lang, std::string_view word);

    // Answer letters in upper case, as the game stores them.
    static std::string answerText(Lang lang, std::u32string_view letters);

    // A word made comparable to answer letters: lower case, marks folded as above; letters
    // outside the alphabet are kept as they are.
    static std::u32string comparable(Lang lang, std::u32string_view word);

    static std::string capitaliseFirst(Lang lang, std::string_view text);
};

}  // namespace qm::content
