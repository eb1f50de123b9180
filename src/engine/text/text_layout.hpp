#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace qm {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 24.f;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.f;  // multiplies the font's line height
    bool rich = true;
    // Shrinks (or grows) the size, within these bounds, to the largest that fits the box.
    bool bestFit = false;
    float minSize = 10.f;
    float maxSize = 40.f;
};

// One piece of laid-out text: a single look, on a single line.
struct TextRun {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    Color color;
    int fontSize = 0;
    Vec2 position;  // top-left, relative to the top-left of the box
    Vec2 size;
};

struct TextLayout {
    std::vector<TextRun> runs;
    int fontSize = 0;  // the size used (after best fit)
    int lineCount = 0;
    Vec2 size;         // extent of the text itself
    Vec2 origin;       // top-left of the text inside the box
    bool fits = true;  // false when the text overflows the box
};

// Lays out text (with rich-text tags when the style allows) in a box of `box` size. A width of
// 0 or less, or `wrap` false, keeps every paragraph on one line. Words longer than the width
// are broken between letters. Lines break at spaces and at "\n".
TextLayout layoutText(std::string_view text, const TextStyle& style, Vec2 box);

// Size of the text laid out at `style.fontSize` with at most `wrapWidth` per line.
Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth = 0.f);

}  // namespace qm
