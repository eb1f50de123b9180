/*
 * Finds labels that a player would see cut, broken or off the screen, and puts each fault into
 * words. shownLabels walks the object tree and keeps what showsText accepts; the caller passes
 * each of those labels to the two checks. overflowProblems compares the finished text layout with
 * the label's own box, while boundsProblems compares its rectangle, cut by clipping ancestors,
 * with the screen. Nothing is kept between calls, so the answers hold for the scene as it stands
 * at that moment.
 */
#include "screens/label_check.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/render/child_clipper.hpp"
#include "engine/render/draw_scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/rich_text.hpp"
#include "engine/text/text_layout.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm::test {

namespace {

// Compared with a strict "greater than": in a box 100 px wide a line of 101 px passes and one of
// 101.1 is reported.
constexpr float kSlack = 1.f;

std::string px(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

std::string sizeText(Vec2 s) {
    return px(s.x) + "x" + px(s.y);
}

// A clipper that is disabled, or that says it does not clip its children, cuts nothing.
bool clips(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* cl = dynamic_cast<const ChildClipper*>(c.get());
            cl && c->enabled() && cl->clipsChildren())
            return true;
    return false;
}

// Rectangles that do not meet give a maximum below the minimum: x 2000 to 2200 cut by 0 to 540
// gives 2000 to 540, which empty() recognises.
Rect intersect(Rect a, Rect b) {
    return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
            {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

bool empty(const Rect& r) {
    return r.max.x <= r.min.x || r.max.y <= r.min.y;
}

// Words of the text as drawn, split where the layout may break a line.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    // Markup is removed first, or its tags would be measured as letters. Splitting at single bytes
    // keeps UTF-8 letters whole, as their bytes never equal an ASCII space.
    std::string plain = stripRichText(text), cur;
    for (char c : plain) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

std::string describeRect(const Rect& r) {
    return "(" + px(r.min.x) + "," + px(r.min.y) + ")-(" + px(r.max.x) + "," + px(r.max.y) + ")";
}

bool showsText(const Label& label) {
    const SceneObject& o = label.object();
    if (!label.enabled() || !o.activeInHierarchy() || o.isDestroyed()) return false;
    // Text made of markup and blanks alone draws nothing.
    if (stripRichText(label.text()).find_first_not_of(" \n\t\r") == std::string::npos) return false;
    return finalColor(o, label.color()).a > 0.f;
}

std::vector<Label*> shownLabels(SceneObject& root) {
    std::vector<Label*> out;
    // An inactive object ends the walk here, so nothing below it is visited.
    if (!root.activeInHierarchy()) return out;
    for (auto& c : root.components())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && showsText(*l)) out.push_back(l);
    for (auto& child : root.children()) {
        auto more = shownLabels(*child);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<std::string> overflowProblems(Label& label) {
    std::vector<std::string> out;
    const Vec2 box = label.object().localRect().size();
    const TextLayout& l = label.layout();
    const TextStyle& style = label.style();
    const std::string at = " (font " + std::to_string(l.fontSize) + ", box " + sizeText(box) + ")";
    if (l.size.x > box.x + kSlack)
        out.push_back("a line is " + px(l.size.x) + " px wide, wider than its box" + at);
    if (l.size.y > box.y + kSlack)
        out.push_back(std::to_string(l.lineCount) + " line(s) need " + px(l.size.y) +
                      " px, taller than its box" + at);
    // Without wrapping no word is broken, and the line check above covers the width. In a box of
    // no width every word would be reported.
    if (style.wrap && box.x > 0.f) {
        TextStyle one = style;
        // Measures at the size the layout settled on, which best fit may have made smaller than
        // the style's.
        one.fontSize = static_cast<float>(l.fontSize);
        for (const std::string& w : words(label.text())) {
            float width = measureText(w, one).x;
            if (width > box.x + kSlack)
                out.push_back("the word \"" + w + "\" (" + px(width) +
                              " px) is broken between letters" + at);
        }
    }
    // The smaller limit counts, so a maxSize below minSize is no fault by itself. With a floor of
    // 18, size 17 is reported (17.5 < 18) and 18 is not.
    if (style.bestFit &&
        static_cast<float>(l.fontSize) + 0.5f < std::min(style.minSize, style.maxSize))
        out.push_back("best fit went down to " + std::to_string(l.fontSize) +
                      ", below its minSize " + px(style.minSize));
    return out;
}

std::vector<std::string> boundsProblems(const Label& label, Vec2 screen) {
    std::vector<std::string> out;
    const Rect own = screenBounds(label.object());
    Rect shown = own;
    // Starts at the parent, as a clipper cuts its children and not itself. Nested views each cut
    // further.
    for (const SceneObject* p = label.object().parent(); p; p = p->parent())
        if (clips(*p)) shown = intersect(shown, screenBounds(*p));
    // Scrolled out of its view: nothing of it can show.
    if (empty(shown) && !empty(own)) return out;
    // A label whose own rectangle has no area also gets here, so its position is still checked.
    if (shown.min.x < -kSlack || shown.min.y < -kSlack || shown.max.x > screen.x + kSlack ||
        shown.max.y > screen.y + kSlack)
        out.push_back("lies outside the " + px(screen.x) + "x" + px(screen.y) + " screen at " +
                      describeRect(shown));
    return out;
}

}  // namespace qm::test
