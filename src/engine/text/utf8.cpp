/*
 * Decodes, encodes and cuts UTF-8 held as plain bytes. Counting and prefixes step with the same
 * decoder, so both take a broken byte as one code point, while stepping backwards looks only at
 * the continuation bits.
 */
#include "engine/text/utf8.hpp"

namespace qm::utf8 {

// `pos` must lie inside the text, since the first byte is read unchecked.
char32_t next(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // The lead byte's top bits give the number of continuation bytes: 110 means one, 1110 two,
    // 11110 three.
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. E2 82 AC starts with 2, then becomes 0x82 and finally
    // 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = byte(pos + static_cast<size_t>(i));
        if ((cc & 0xC0) != 0x80) {
            // Moves one byte only, because the byte that broke the sequence may start a valid one.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) next(text, pos);
    return n;
}

size_t previousStart(std::string_view text, size_t end) {
    if (end == 0) return 0;
    size_t p = end - 1;
    // Step back over continuation bytes, at most three of them.
    for (int i = 0; i < 3 && p > 0 && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80; ++i)
        --p;
    return p;
}

// Empty text stays empty.
std::string dropLast(std::string_view text) {
    return std::string(text.substr(0, previousStart(text, text.size())));
}

std::string_view prefix(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) next(text, pos);
    return text.substr(0, pos);
}

}  // namespace qm::utf8
