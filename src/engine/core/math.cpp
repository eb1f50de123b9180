/*
 * Turns a hex colour text into a Color: the length is checked first, then each pair of digits
 * becomes one channel, and the output is written only once every digit has passed.
 */
#include "engine/core/math.hpp"

#include <cstring>

namespace qm {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Color::parse(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Six digits leave the alpha at 255, so "#ff8000" gives 255, 128, 0, 255.
    int v[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        v[i] = hi * 16 + lo;
    }
    out = Color::rgb(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace qm
