/*
 * Breaks styled spans into lines and places them as runs in a box. The builder walks the
 * characters, holding back the current word and the spaces before it; a finished word joins the
 * line, starts a new one, or is split between letters when it is wider than a whole line. The
 * lines are then aligned and turned into runs, with metrics from the shared font cache. Best fit
 * repeats the whole layout at several pixel sizes, halving the range each time.
 */
#include "engine/text/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/text/font_cache.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/text/utf8.hpp"

namespace qm {

namespace {

// A word is a run of non-space characters; it may change look in the middle.
struct Piece {
    std::string text;
    size_t span = 0;
    float width = 0.f;
};

struct Line {
    std::vector<Piece> pieces;  // spaces between words are their own pieces
    float width = 0.f;
};

// State of one line-breaking pass. `lines` starts with one line, so lines.back() is valid
// throughout and empty text still counts as one line.
struct Builder {
    const std::vector<TextSpan>& spans;
    int size;
    float maxWidth;  // <= 0: no wrapping
    bool brokeWord = false;
    std::vector<Line> lines{1};
    std::vector<Piece> word;
    float wordWidth = 0.f;
    std::vector<Piece> pendingSpace;
    float spaceWidth = 0.f;

    float measure(size_t span, std::string_view s) {
        return FontCache::instance().measure(spans[span].bold, size, s).x;
    }

    void newLine() {
        // Spaces at the end of a line are not drawn and do not count.
        lines.emplace_back();
        pendingSpace.clear();
        spaceWidth = 0.f;
    }

    void placePiece(Line& line, Piece p) {
        line.width += p.width;
        // Pieces of the same span are joined, so a line ends up with one piece, and later one run,
        // per stretch of equal look.
        if (!line.pieces.empty() && line.pieces.back().span == p.span) {
            line.pieces.back().text += p.text;
            line.pieces.back().width += p.width;
        } else {
            line.pieces.push_back(std::move(p));
        }
    }

    void flushWord() {
        if (word.empty()) return;
        Line* line = &lines.back();
        bool empty = line->pieces.empty();
        // With a limit of 100, a line of 60, a space of 5 and a word of 40 make 105, so the word
        // wraps. An empty line is exempt, or a too-wide word would leave a blank line above
        // itself.
        if (!empty && maxWidth > 0.f && line->width + spaceWidth + wordWidth > maxWidth) {
            newLine();
            line = &lines.back();
            empty = true;
        }
        // Spaces are placed only between words, so those at the start of a line or paragraph
        // vanish as well.
        if (!empty)
            for (auto& s : pendingSpace) placePiece(*line, s);
        pendingSpace.clear();
        spaceWidth = 0.f;
        if (maxWidth > 0.f && wordWidth > maxWidth) {
            breakWord();
        } else {
            for (auto& p : word) placePiece(*line, std::move(p));
        }
        word.clear();
        wordWidth = 0.f;
    }

    // A word wider than the line: as many letters per line as fit, at least one.
    void breakWord() {
        // Recorded so that the layout reports it does not fit, which makes best fit try a smaller
        // size.
        brokeWord = true;
        for (auto& p : word) {
            size_t pos = 0;
            while (pos < p.text.size()) {
                size_t start = pos;
                utf8::next(p.text, pos);
                std::string_view letter(p.text.data() + start, pos - start);
                float w = measure(p.span, letter);
                Line* line = &lines.back();
                // The test skips an empty line, so a letter wider than the limit is still placed
                // and the loop moves on.
                if (!line->pieces.empty() && line->width + w > maxWidth) {
                    newLine();
                    line = &lines.back();
                }
                placePiece(*line, {std::string(letter), p.span, w});
            }
        }
    }

    void run() {
        for (size_t si = 0; si < spans.size(); ++si) {
            const std::string& t = spans[si].text;
            size_t i = 0;
            while (i < t.size()) {
                char c = t[i];
                if (c == '\n') {
                    // The word must land on the line that this break ends, so it is flushed first.
                    flushWord();
                    newLine();
                    ++i;
                } else if (c == ' ' || c == '\t') {
                    flushWord();
                    // A tab is laid out as a single space.
                    Piece sp{" ", si, measure(si, " ")};
                    spaceWidth += sp.width;
                    pendingSpace.push_back(sp);
                    ++i;
                } else if (c == '\r') {
                    // Skipped without ending the word, so "\r\n" acts as "\n" alone.
                    ++i;
                } else {
                    size_t start = i;
                    while (i < t.size() && t[i] != ' ' && t[i] != '\n' && t[i] != '\t' &&
                           t[i] != '\r')
                        ++i;
                    Piece p{t.substr(start, i - start), si, 0.f};
                    p.width = measure(si, p.text);
                    wordWidth += p.width;
                    // The word stays open at the end of a span, so "un<b>real</b>" wraps as one
                    // word made of two pieces.
                    word.push_back(std::move(p));
                }
            }
        }
        flushWord();
    }
};

TextLayout layoutAt(const std::vector<TextSpan>& spans, const TextStyle& style, int size,
                    Vec2 box) {
    float maxWidth = style.wrap ? box.x : 0.f;
    Builder b{spans, size, maxWidth};
    b.run();
    FontCache& fonts = FontCache::instance();
    bool anyBold = std::any_of(spans.begin(), spans.end(), [](auto& s) { return s.bold; });
    // The regular face sets the minimum even when the whole text is bold.
    float lineHeight =
        std::max(fonts.lineHeight(false, size), anyBold ? fonts.lineHeight(true, size) : 0.f);
    float fontHeight = fonts.measure(false, size, "").y;
    float step = lineHeight * style.lineSpacing;

    TextLayout out;
    out.fontSize = size;
    out.lineCount = static_cast<int>(b.lines.size());
    float widest = 0.f;
    for (auto& l : b.lines) widest = std::max(widest, l.width);
    // The last line adds the font height, not a full step: three lines with a step of 30 and a
    // font height of 28 give 88.
    float height =
        b.lines.empty() ? 0.f : step * static_cast<float>(b.lines.size() - 1) + fontHeight;
    out.size = {widest, height};
    float ax = style.hAlign == HAlign::Left ? 0.f : style.hAlign == HAlign::Center ? 0.5f : 1.f;
    float ay = style.vAlign == VAlign::Top ? 0.f : style.vAlign == VAlign::Middle ? 0.5f : 1.f;
    // Negative when the text is taller than the box: height 50 in a box of 40, centred, starts at
    // -5 and overflows evenly.
    float top = std::round((box.y - height) * ay);
    out.origin = {std::round((box.x - widest) * ax), top};
    // Half a pixel of slack absorbs fractional metrics. Width is checked only when wrapping is
    // off.
    out.fits = !b.brokeWord && height <= box.y + 0.5f && (style.wrap || widest <= box.x + 0.5f);

    for (size_t li = 0; li < b.lines.size(); ++li) {
        const Line& line = b.lines[li];
        float x = std::round((box.x - line.width) * ax);
        float y = top + std::round(step * static_cast<float>(li));
        for (auto& p : line.pieces) {
            const TextSpan& s = spans[p.span];
            TextRun r{p.text, s.bold, s.hasColor, s.color, size, {x, y}, {p.width, fontHeight}};
            // Measured whole, the run keeps the kerning between its words.
            r.size.x = fonts.measure(s.bold, size, r.text).x;
            // Advances by the width used for line breaking, not the remeasured one, so the runs
            // keep to the line width that alignment used.
            x += p.width;
            out.runs.push_back(std::move(r));
        }
    }
    return out;
}

int clampSize(float s) {
    return std::clamp(static_cast<int>(std::lround(s)), FontCache::kMinSize, FontCache::kMaxSize);
}

}  // namespace

TextLayout layoutText(std::string_view text, const TextStyle& style, Vec2 box) {
    auto spans = parseRichText(text, style.rich, style.bold);
    if (!style.bestFit) return layoutAt(spans, style, clampSize(style.fontSize), box);
    // The bounds are accepted in either order.
    int lo = clampSize(std::min(style.minSize, style.maxSize));
    int hi = clampSize(std::max(style.minSize, style.maxSize));
    // The largest size that fits; the smallest allowed when none does.
    TextLayout best = layoutAt(spans, style, lo, box);
    if (!best.fits) return best;
    while (lo < hi) {
        // Rounds up so the range always shrinks: for 10 and 11 it tries 11, whereas rounding down
        // would retry 10 forever. `best` is the layout at `lo` throughout, and it fits.
        int mid = (lo + hi + 1) / 2;
        TextLayout l = layoutAt(spans, style, mid, box);
        if (l.fits) {
            lo = mid;
            best = std::move(l);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    TextStyle s = style;
    // Best fit would replace fontSize with a size searched for a box of no height.
    s.bestFit = false;
    s.wrap = wrapWidth > 0.f;
    return layoutText(text, s, {wrapWidth, 0.f}).size;
}

}  // namespace qm
