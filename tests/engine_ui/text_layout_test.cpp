/*
 * Tests the text code from the bottom up: splitting tagged text into spans, stepping through
 * UTF-8, measuring with the fonts, and laying out lines in a box. The layout tests hard-code no
 * pixel widths. They measure sample words first and derive box sizes from the result, so they hold
 * for whatever widths the font gives. A helper turns the positioned runs back into plain lines for
 * comparison.
 */
#include <gtest/gtest.h>

#include "engine/text/font_cache.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/text/text_layout.hpp"
#include "engine/text/utf8.hpp"

namespace qm {
namespace {

// A span is written as text, bold, has-colour and colour, so {"x", true, true, red} is a bold red
// x.
struct RichCase {
    const char* input;
    std::vector<TextSpan> spans;
};

TEST(RichText, ParsesTagsAndKeepsWhatItDoesNotKnow) {
    Color red = Color::rgb(255, 0, 0);
    Color blue = Color::rgb(0, 0, 255);
    const RichCase cases[] = {
        {"plain", {{"plain", false, false, {}}}},
        {"a <b>bold</b> c",
         {{"a ", false, false, {}}, {"bold", true, false, {}}, {" c", false, false, {}}}},
        {"<color=#ff0000>HANE</color> 7", {{"HANE", false, true, red}, {" 7", false, false, {}}}},
        // Nested colours come back to the outer one.
        {"<color=#ff0000>a<color=#0000ff>b</color>c</color>",
         {{"a", false, true, red}, {"b", false, true, blue}, {"c", false, true, red}}},
        {"<b><color=red>x</color></b>", {{"x", true, true, red}}},
        // Unknown tags, bad colours and stray closers are text.
        {"<i>x</i>", {{"<i>x</i>", false, false, {}}}},
        {"<color=#zz>x</color>", {{"<color=#zz>x</color>", false, false, {}}}},
        {"a</b>", {{"a</b>", false, false, {}}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", false, false, {}}}},
        // An unclosed tag lasts to the end.
        {"<b>open", {{"open", true, false, {}}}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(parseRichText(c.input), c.spans) << c.input;
    // With false as second argument the tags are not parsed and stay in the text as one plain
    // span.
    EXPECT_EQ(parseRichText("<b>x</b>", false),
              (std::vector<TextSpan>{{"<b>x</b>", false, false, {}}}));
    EXPECT_EQ(stripRichText("<color=#00ff00>İpucu</color> <b>3</b>"), "İpucu 3");
}

TEST(Utf8, StepsOverWholeCharacters) {
    // Each of these four letters takes two bytes, so a byte count would give 8.
    EXPECT_EQ(utf8::length("İğşı"), 4u);
    EXPECT_EQ(utf8::dropLast("Dağ"), "Da");
    // The single letter is two bytes long, and both must go; leaving one would make the string
    // invalid.
    EXPECT_EQ(utf8::dropLast("Д"), "");
    EXPECT_EQ(utf8::prefix("şıİk", 3), "şıİ");
    std::string s;
    // Code point 0x130 is the dotted capital I, which takes two bytes in UTF-8.
    utf8::append(s, 0x130);
    EXPECT_EQ(s, "İ");
    // Broken bytes decode one at a time and never loop forever.
    std::string bad = "a\xC3";
    // The last byte, 0xC3, announces a second byte that is not there. One step for the "a" and one
    // for the lone byte make 2, and the loop ends only because each call moves pos forward.
    size_t pos = 0, n = 0;
    while (pos < bad.size()) {
        utf8::next(bad, pos);
        ++n;
    }
    EXPECT_EQ(n, 2u);
}

TEST(FontCache, FindsDejaVuAndMeasuresEveryScript) {
    // The flag chooses between the regular file (false) and the bold one (true), as it does in
    // measure().
    EXPECT_NE(FontCache::instance().fontFile(false).find("DejaVuSans"), std::string::npos);
    EXPECT_NE(FontCache::instance().fontFile(true).find("Bold"), std::string::npos);
    for (const char* word : {"İĞŞı", "Дом Новичков", "Çaylaklar"}) {
        Vec2 s = FontCache::instance().measure(false, 24, word);
        // The limits are loose on purpose: they catch a word measured as nothing without fixing
        // the font's exact size.
        EXPECT_GT(s.x, 10.f) << word;
        EXPECT_GT(s.y, 10.f) << word;
    }
    // Bold is wider than regular for the same text.
    EXPECT_GT(FontCache::instance().measure(true, 24, "WWWW").x,
              FontCache::instance().measure(false, 24, "WWWW").x);
}

// Joins the runs of a layout into one string per line. It relies on runs coming line by line with
// exactly equal y within a line; a line without runs leaves no entry.
std::vector<std::string> lines(const TextLayout& l) {
    std::vector<std::string> out;
    // Lies far above any real position, so the first run opens a line and out.back() has something
    // to refer to.
    float lastY = -1e9f;
    for (auto& r : l.runs) {
        if (r.position.y != lastY) out.emplace_back();
        lastY = r.position.y;
        out.back() += r.text;
    }
    return out;
}

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
    TextStyle st;
    st.fontSize = 20;
    // A width of 0 means no wrapping, as the second case below also shows.
    float w = measureText("aaaa bbbb", st, 0).x;
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // The first box is one pixel wider than "aaaa bbbb", so "cccc" must move down. In the last,
    // 0.6 of that width holds one word but not two.
    const Case cases[] = {
        {"aaaa bbbb cccc", w + 1.f, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 0.f, {"aaaa bbbb cccc"}},
        {"aaaa\nbbbb", 1000.f, {"aaaa", "bbbb"}},
        {"aaaa   bbbb", w * 0.6f, {"aaaa", "bbbb"}},  // spaces at a break vanish
    };
    for (auto& c : cases) {
        TextLayout l = layoutText(c.text, st, {c.width, 500.f});
        EXPECT_EQ(lines(l), c.lines) << c.text;
    }
    // A word wider than the box is split between letters, and flagged as not fitting.
    float narrow = measureText("mmm", st, 0).x + 1.f;
    TextLayout l = layoutText("mmmmmmmmm", st, {narrow, 500.f});
    EXPECT_EQ(lines(l), (std::vector<std::string>{"mmm", "mmm", "mmm"}));
    // The 500 pixel height is ample for three lines, so it is the split word that clears the flag.
    EXPECT_FALSE(l.fits);
}

TEST(TextLayout, AlignsLinesInTheBox) {
    TextStyle st;
    st.fontSize = 20;
    Vec2 box{300.f, 200.f};
    float w = measureText("abc", st).x;
    // Expected x of the run's left edge, and whether its lower edge must touch the bottom of the
    // box.
    struct Case {
        HAlign h;
        VAlign v;
        float x;
        bool bottom;
    };
    for (auto c : {Case{HAlign::Left, VAlign::Top, 0.f, false},
                   Case{HAlign::Center, VAlign::Middle, std::round((300.f - w) / 2), false},
                   Case{HAlign::Right, VAlign::Bottom, std::round(300.f - w), true}}) {
        st.hAlign = c.h;
        st.vAlign = c.v;
        TextLayout l = layoutText("abc", st, box);
        ASSERT_EQ(l.runs.size(), 1u);
        EXPECT_NEAR(l.runs[0].position.x, c.x, 1.f);
        if (c.v == VAlign::Top) {
            EXPECT_EQ(l.runs[0].position.y, 0.f);
        }
        if (c.bottom) {
            EXPECT_NEAR(l.runs[0].position.y + l.runs[0].size.y, 200.f, 1.f);
        }
        if (c.v == VAlign::Middle) {
            // Equal space above and below means 2 * y + height = 200; a height of 24 would give y
            // = 88. Rounding y counts double here, hence the wider tolerance.
            EXPECT_NEAR(l.runs[0].position.y * 2 + l.size.y, 200.f, 1.5f);
        }
    }
}

TEST(TextLayout, RichRunsKeepTheirLookAcrossLines) {
    TextStyle st;
    st.fontSize = 20;
    // Takes the wider of the two expected lines, measured with their bold tags because bold text
    // is wider.
    float w = std::max(measureText("one <b>two</b>", st).x, measureText("<b>three</b> four", st).x);
    TextLayout l =
        layoutText("one <b>two three</b> <color=#ff0000>four</color>", st, {w + 2.f, 500.f});
    ASSERT_EQ(lines(l), (std::vector<std::string>{"one two", "three four"}));
    // Finds a run by its exact text, so the trailing space in "one " matters.
    auto run = [&](const std::string& t) -> const TextRun& {
        for (auto& r : l.runs)
            if (r.text == t) return r;
        // Static, so the returned reference stays valid; a missing run is recorded as a failure
        // and the other checks still run.
        static TextRun none;
        ADD_FAILURE() << "no run " << t;
        return none;
    };
    EXPECT_FALSE(run("one ").bold);
    EXPECT_TRUE(run("two").bold);
    // One bold span is broken over two lines, and the part on the second line must still be bold.
    EXPECT_TRUE(run("three").bold);
    EXPECT_TRUE(run("four").hasColor);
    EXPECT_EQ(run("four").color, Color::rgb(255, 0, 0));
    EXPECT_FALSE(run("one ").hasColor);
    // Runs on a line follow one another.
    EXPECT_NEAR(run("two").position.x, run("one ").position.x + run("one ").size.x, 1.f);
    // y grows downwards, so the second line has the larger value.
    EXPECT_GT(run("three").position.y, run("one ").position.y);
}

TEST(TextLayout, BestFitTakesTheLargestSizeThatFits) {
    TextStyle st;
    st.bestFit = true;
    st.minSize = 8;
    st.maxSize = 60;
    Vec2 box{200.f, 40.f};
    TextLayout l = layoutText("Kelimelerin Hükümdarları", st, box);
    EXPECT_TRUE(l.fits);
    // Strictly below the maximum, which shows that this box really forced the text to shrink.
    EXPECT_LT(l.fontSize, 60);
    EXPECT_GE(l.fontSize, 8);
    // Lays the same text out one size larger with the search turned off. That it no longer fits
    // shows that the chosen size was the largest possible, not just one that fits.
    TextStyle bigger = st;
    bigger.bestFit = false;
    bigger.fontSize = static_cast<float>(l.fontSize + 1);
    EXPECT_FALSE(layoutText("Kelimelerin Hükümdarları", bigger, box).fits);
    // Short text in a big box stops at the top of the range.
    EXPECT_EQ(layoutText("Hi", st, {500.f, 500.f}).fontSize, 60);
    // Nothing fits: the smallest size.
    EXPECT_EQ(layoutText("a very long text indeed", st, {5.f, 5.f}).fontSize, 8);
}

}  // namespace
}  // namespace qm
