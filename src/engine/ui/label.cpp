/*
 * Holds a text with its style and draws it from a cached layout. Setters that can change the
 * layout go through invalidate, which only drops a flag; the work is done when layout() is next
 * called, so several changes in a row cost one layout. Colour is handed over at draw time and
 * leaves the cache alone. layout() serves draw and also outside callers, such as the input field
 * placing its caret.
 */
#include "engine/ui/label.hpp"

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm {

// Looks for an exact, case-sensitive match and writes h and v only when it finds one, so callers
// keep their earlier values on failure.
bool Label::parseAlignment(const std::string& name, HAlign& h, VAlign& v) {
    static const struct {
        const char* name;
        HAlign h;
        VAlign v;
    } table[] = {
        {"upperLeft", HAlign::Left, VAlign::Top},
        {"upperCenter", HAlign::Center, VAlign::Top},
        {"upperRight", HAlign::Right, VAlign::Top},
        {"middleLeft", HAlign::Left, VAlign::Middle},
        {"middleCenter", HAlign::Center, VAlign::Middle},
        {"middleRight", HAlign::Right, VAlign::Middle},
        {"lowerLeft", HAlign::Left, VAlign::Bottom},
        {"lowerCenter", HAlign::Center, VAlign::Bottom},
        {"lowerRight", HAlign::Right, VAlign::Bottom},
    };
    for (auto& e : table)
        if (name == e.name) {
            h = e.h;
            v = e.v;
            return true;
        }
    return false;
}

void Label::readFields(FieldReader& r) {
    r.field("text", text_);
    r.field("fontSize", style_.fontSize);
    r.field("color", color_);
    r.field("bold", style_.bold);
    r.field("wrap", style_.wrap);
    r.field("richText", style_.rich);
    r.field("lineSpacing", style_.lineSpacing);
    r.field("bestFit", style_.bestFit);
    r.field("minSize", style_.minSize);
    r.field("maxSize", style_.maxSize);
    r.field("raycastTarget", raycastTarget_);
    std::string a;
    r.field("alignment", a);
    if (!a.empty() && !parseAlignment(a, style_.hAlign, style_.vAlign))
        Log::warn("Label: unknown alignment '" + a + "', keeping upperLeft");
    // Read after "alignment", so these override it one axis at a time: "upperLeft" with hAlign
    // "right" ends up at the upper right. Other words are ignored without a warning.
    std::string h, v;
    r.field("hAlign", h);
    r.field("vAlign", v);
    if (h == "left") style_.hAlign = HAlign::Left;
    if (h == "center") style_.hAlign = HAlign::Center;
    if (h == "right") style_.hAlign = HAlign::Right;
    if (v == "top") style_.vAlign = VAlign::Top;
    if (v == "middle") style_.vAlign = VAlign::Middle;
    if (v == "bottom") style_.vAlign = VAlign::Bottom;
    invalidate();
}

void Label::invalidate() {
    layoutValid_ = false;
    SceneObject::markDirty();
}

void Label::setText(std::string text) {
    // Setting the same text again keeps the layout and does not mark the scene dirty.
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    invalidate();
}

void Label::setColor(Color c) {
    color_ = c;
    SceneObject::markDirty();
}

void Label::setBold(bool bold) {
    style_.bold = bold;
    invalidate();
}

void Label::setAlignment(HAlign h, VAlign v) {
    style_.hAlign = h;
    style_.vAlign = v;
    invalidate();
}

void Label::setWrap(bool wrap) {
    style_.wrap = wrap;
    invalidate();
}

void Label::setRichText(bool rich) {
    style_.rich = rich;
    invalidate();
}

void Label::setLineSpacing(float spacing) {
    style_.lineSpacing = spacing;
    invalidate();
}

void Label::setBestFit(bool on, float minSize, float maxSize) {
    style_.bestFit = on;
    style_.minSize = minSize;
    style_.maxSize = maxSize;
    invalidate();
}

const TextLayout& Label::layout() {
    Vec2 box = object().localRect().size();
    // The box is compared as well because the object can be resized without the label being told.
    // Going from 200x40 to 120x40 lays the text out again even though no setter ran.
    if (!layoutValid_ || !(box == layoutBox_)) {
        layout_ = layoutText(text_, style_, box);
        layoutBox_ = box;
        layoutValid_ = true;
    }
    return layout_;
}

Vec2 Label::preferredSize(float width) const {
    // Measures afresh on each call and neither reads nor changes the cached layout, so asking for
    // another width does not disturb what is drawn.
    return measureText(text_, style_, width);
}

void Label::draw(RenderContext& ctx) {
    if (text_.empty()) return;
    Color c = finalColor(object(), color_);
    if (c.a <= 0.f) return;
    const TextLayout& l = layout();
    // Carries the object's own colour and alpha without color_, while c combines them through
    // finalColor. An object alpha of 0.8 and a world alpha of 0.5 give 0.4 here.
    Color modulate = object().color();
    modulate.a *= object().worldAlpha();
    // Run positions count from the rectangle's top left corner, so that corner is passed as the
    // origin.
    ctx.drawText(l, object().worldMatrix(), object().localRect().min, c, modulate);
}

bool Label::raycastHit(Vec2 screen) const {
    // The whole rectangle is hit, including the gaps between letters, and even when the text is
    // empty.
    return object().containsScreenPoint(screen);
}

}  // namespace qm
