/*
 * Turns UTF-8 words into the letters a language's answers are made of, and back. decode yields
 * code points, lower applies the language's case rule, and foldLetter then keeps, replaces or
 * refuses each letter. foldLetter knows only lower case, so lower has to run first. answerLetters
 * gives up at the first refused letter, while comparable keeps it.
 */
#include "alphabet.hpp"

#include "lang/letter_case.hpp"

namespace qm::content {
namespace {

// foldLetter has no case for this mark, so a word with bad bytes gets no answer letters.
constexpr char32_t kBad = 0xFFFD;

// Folds one lower-case letter into the language's alphabet. Returns an empty string for a
// letter the alphabet lacks.
std::u32string foldLetter(Lang lang, char32_t c) {
    auto in = [c](std::u32string_view set) { return set.find(c) != std::u32string_view::npos; };
    switch (lang) {
        case Lang::TR:
            // q, w and x are not in the set, so a Turkish word with one of them is refused.
            if (in(U"abcçdefgğhıijklmnoöprsştuüvyz")) return {c};
            if (c == U'â') return U"a";
            if (c == U'î') return U"i";
            if (c == U'û') return U"u";
            return {};
        case Lang::EN:
            if (c >= U'a' && c <= U'z') return {c};
            return {};
        case Lang::DE:
            if ((c >= U'a' && c <= U'z') || in(U"äöü")) return {c};
            if (c == U'ß') return U"ss";
            return {};
        case Lang::ES:
            if ((c >= U'a' && c <= U'z') || c == U'ñ') return {c};
            if (c == U'á') return U"a";
            if (c == U'é') return U"e";
            if (c == U'í') return U"i";
            if (c == U'ó') return U"o";
            if (c == U'ú' || c == U'ü') return U"u";
            return {};
        case Lang::RU:
            if (c >= U'а' && c <= U'я') return {c};
            // ё lies outside the а..я code range and needs its own line.
            if (c == U'ё') return U"е";
            return {};
        case Lang::DU:
            if (c >= U'a' && c <= U'z') return {c};
            if (c == U'ĳ') return U"ij";
            if (in(U"áàâä")) return U"a";
            if (in(U"éèêë")) return U"e";
            if (in(U"íìîï")) return U"i";
            if (in(U"óòôö")) return U"o";
            if (in(U"úùûü")) return U"u";
            return {};
    }
    return {};
}

}  // namespace

std::u32string Alphabet::decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
        // character. For ç, bytes C3 A7, one follows: 3 shifted left by 6, plus 0x27, gives 0xE7.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back(kBad);
            ++i;
            continue;
        }
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(kBad);
            // Steps over the lead byte only, so C3 41 gives U+FFFD and then A instead of losing
            // the A.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::string Alphabet::encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

char32_t Alphabet::lower(Lang lang, char32_t c) {
    if (c == U'I') return lang == Lang::TR ? U'ı' : U'i';
    if (c == U'İ') return U'i';
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // Here capitals are even and the small letter follows, as Ğ 0x11E and ğ 0x11F; in the next two
    // ranges capitals are odd, as Ž 0x17D.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

char32_t Alphabet::upper(Lang lang, char32_t c) {
    // Without qm:: the name would find this method again and recurse without end.
    return qm::upper(lang, c);
}

std::u32string Alphabet::lower(Lang lang, std::u32string_view text) {
    std::u32string out(text);
    for (auto& c : out) c = lower(lang, c);
    return out;
}

// Wider than any answer alphabet: it takes both cases and asks for no language.
bool Alphabet::isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x400 && c <= 0x45F);
}

std::optional<std::u32string> Alphabet::answerLetters(Lang lang, std::string_view word) {
    std::u32string out;
    for (char32_t c : decode(word)) {
        // One letter may become two: German Straße gives strasse. An empty word gives an empty
        // string, not nullopt.
        auto folded = foldLetter(lang, lower(lang, c));
        if (folded.empty()) return std::nullopt;
        out += folded;
    }
    return out;
}

std::string Alphabet::answerText(Lang lang, std::u32string_view letters) {
    std::u32string up(letters);
    for (auto& c : up) c = upper(lang, c);
    return encode(up);
}

std::u32string Alphabet::comparable(Lang lang, std::u32string_view word) {
    std::u32string out;
    for (char32_t c : word) {
        char32_t l = lower(lang, c);
        auto folded = foldLetter(lang, l);
        // Spanish "¡Sí!" becomes "¡si!": the accent is folded and the punctuation stays.
        if (folded.empty())
            out.push_back(l);
        else
            out += folded;
    }
    return out;
}

std::string Alphabet::capitaliseFirst(Lang lang, std::string_view text) {
    auto u = decode(text);
    if (!u.empty()) u[0] = upper(lang, u[0]);
    return encode(u);
}

}  // namespace qm::content
