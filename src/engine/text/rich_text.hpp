#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace qm {

// A stretch of text with one look.
struct TextSpan {
    std::string text;
    bool bold = false;
    bool hasColor = false;  // false: the label's own colour
    Color color;
    bool operator==(const TextSpan&) const = default;
};

// Splits labelled text into spans. Understands <b>…</b> and <color=#rrggbb>…</color>
// (also #rrggbbaa and a few colour names), nested. Anything else that looks like a tag is
// shown as it stands, as is a closing tag without its opening one. With `rich` false the
// whole text is one plain span.
std::vector<TextSpan> parseRichText(std::string_view text, bool rich = true, bool bold = false);

// The text with the understood tags taken out.
std::string stripRichText(std::string_view text);

}  // namespace qm
