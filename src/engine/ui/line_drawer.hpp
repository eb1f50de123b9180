#pragma once
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace qm {

// A straight line between two points, in screen coordinates (useWorldSpace) or in the
// object's own space. Two equal points draw nothing, so clearing a line puts both at the origin.
//
// Scene fields: start, end, width, color, useWorldSpace, roundCaps.
class LineDrawer : public Component {
  public:
    const char* typeName() const override { return "LineDrawer"; }
    void readFields(FieldReader& r) override;
    bool isDrawable() const override { return true; }
    void draw(RenderContext& ctx) override;

    static constexpr int positionCount() { return 2; }
    Vec2 position(int index) const { return index == 0 ? start_ : end_; }
    void setPosition(int index, Vec2 p);
    void setPositions(Vec2 start, Vec2 end);
    void clear() { setPositions({}, {}); }

    float width() const { return width_; }
    void setWidth(float w);
    Color color() const { return color_; }
    void setColor(Color c);
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool on);
    bool roundCaps = true;

  private:
    Vec2 start_, end_;
    float width_ = 8.f;
    Color color_;
    bool useWorldSpace_ = true;
};

}  // namespace qm
