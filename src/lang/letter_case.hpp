#pragma once
#include "lang/lang.hpp"

namespace qm {

// A letter in upper case by the rules of a content language, for the alphabets the game
// plays (Latin with its accents, Turkish, Cyrillic): Turkish i -> İ and ı -> I; other letters
// come back as they are. The keyboard spells with it and the content builder stores answers
// with it, so a typed letter always matches a stored one.
constexpr char32_t upper(Lang lang, char32_t c) {
    if (c == U'i') return lang == Lang::TR ? U'İ' : U'I';
    if (c == U'ı') return U'I';
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs (ğ, ş, ...): upper case first, except the two odd-started runs.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

}  // namespace qm
