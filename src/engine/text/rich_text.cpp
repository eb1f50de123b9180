/*
 * Turns marked-up text into a flat list of styled spans in a left-to-right scan. Characters gather
 * in a buffer; a recognised tag first flushes that buffer under the look in force so far, then
 * changes the bold depth or the colour stack. Neighbouring spans of equal look are merged, so tags
 * that change nothing leave no seam. Stripping runs the same parser and joins the span texts, so
 * both agree on what counts as a tag.
 */
#include "engine/text/rich_text.hpp"

#include <algorithm>
#include <cctype>

namespace qm {

namespace {

struct Named {
    const char* name;
    Color color;
};

const Named kNamedColors[] = {
    {"black", Color::rgb(0, 0, 0)},      {"white", Color::rgb(255, 255, 255)},
    {"red", Color::rgb(255, 0, 0)},      {"green", Color::rgb(0, 128, 0)},
    {"lime", Color::rgb(0, 255, 0)},     {"blue", Color::rgb(0, 0, 255)},
    {"yellow", Color::rgb(255, 255, 0)}, {"orange", Color::rgb(255, 165, 0)},
    {"cyan", Color::rgb(0, 255, 255)},   {"magenta", Color::rgb(255, 0, 255)},
    {"grey", Color::rgb(128, 128, 128)}, {"gray", Color::rgb(128, 128, 128)},
    {"purple", Color::rgb(128, 0, 128)}, {"brown", Color::rgb(165, 42, 42)},
    {"navy", Color::rgb(0, 0, 128)},     {"silver", Color::rgb(192, 192, 192)},
};

bool parseColorValue(std::string_view v, Color& out) {
    // The size check matters for a lone quote, which would otherwise count as its own closing
    // partner.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') return Color::parse(std::string(v).c_str(), out);
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (auto& n : kNamedColors)
        if (lower == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

}  // namespace

std::vector<TextSpan> parseRichText(std::string_view text, bool rich, bool bold) {
    std::vector<TextSpan> spans;
    if (!rich) {
        // Plain mode yields one span even for empty text, while the rich scan yields none.
        spans.push_back({std::string(text), bold, false, {}});
        return spans;
    }
    int boldDepth = 0;
    std::vector<Color> colors;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        // Bold from the caller cannot be switched off by a tag, and the innermost open colour
        // wins.
        TextSpan s{std::move(current), bold || boldDepth > 0, !colors.empty(),
                   colors.empty() ? Color{} : colors.back()};
        // A moved-from string has no guaranteed content, so it is emptied explicitly before reuse.
        current.clear();
        if (!spans.empty() && spans.back().bold == s.bold && spans.back().hasColor == s.hasColor &&
            spans.back().color == s.color) {
            spans.back().text += s.text;
        } else {
            spans.push_back(std::move(s));
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.substr(0, 6) == "color=" && parseColorValue(tag.substr(6), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                } else {
                    // Only the '<' is then taken as text and scanning resumes right behind it, so
                    // in "<x<b>" the inner <b> still counts.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return spans;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    for (auto& s : parseRichText(text)) out += s.text;
    return out;
}

}  // namespace qm
