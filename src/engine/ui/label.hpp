#pragma once
#include <string>

#include "engine/input/raycast_target.hpp"
#include "engine/scene/component.hpp"
#include "engine/text/text_layout.hpp"

namespace qm {

// A text on screen: UTF-8, one size, colour (times the object's colour and alpha), bold,
// alignment in its rectangle, wrapping, <color=#rrggbb> and <b> tags, optional best fit.
//
// Scene fields: text, fontSize, color, bold, alignment ("upperLeft" … "lowerRight") or
// hAlign ("left"|"center"|"right") and vAlign ("top"|"middle"|"bottom"), wrap, richText,
// lineSpacing, bestFit, minSize, maxSize, raycastTarget.
class Label : public Component, public RaycastTarget {
  public:
    const char* typeName() const override { return "Label"; }
    void readFields(FieldReader& r) override;
    bool isDrawable() const override { return true; }
    void draw(RenderContext& ctx) override;

    bool isRaycastTarget() const override { return raycastTarget_; }
    bool raycastHit(Vec2 screen) const override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    float fontSize() const { return style_.fontSize; }
    void setFontSize(float size);
    Color color() const { return color_; }
    void setColor(Color c);
    bool bold() const { return style_.bold; }
    void setBold(bool bold);
    HAlign hAlign() const { return style_.hAlign; }
    VAlign vAlign() const { return style_.vAlign; }
    void setAlignment(HAlign h, VAlign v);
    bool wrap() const { return style_.wrap; }
    void setWrap(bool wrap);
    bool richText() const { return style_.rich; }
    void setRichText(bool rich);
    float lineSpacing() const { return style_.lineSpacing; }
    void setLineSpacing(float spacing);
    bool bestFit() const { return style_.bestFit; }
    void setBestFit(bool on, float minSize, float maxSize);
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    const TextStyle& style() const { return style_; }

    // The layout for the current text and rectangle (laid out again only when either changed).
    const TextLayout& layout();
    // The size the text needs at its font size, wrapped to `width` (0: no wrapping).
    Vec2 preferredSize(float width = 0.f) const;

    // "upperLeft", "middleCenter", ...: false when the name is unknown.
    static bool parseAlignment(const std::string& name, HAlign& h, VAlign& v);

  private:
    void invalidate();

    std::string text_;
    TextStyle style_;
    Color color_;
    bool raycastTarget_ = false;
    bool layoutValid_ = false;
    Vec2 layoutBox_;
    TextLayout layout_;
};

}  // namespace qm
