/*
 * Strokes one segment through the render context, bringing its ends and width to screen space at
 * draw time when they are given in the object's own space. The setters store a value and call
 * SceneObject::markDirty, while readFields fills the same fields without it.
 */
#include "engine/ui/line_drawer.hpp"

#include <cmath>

#include "engine/render/render_context.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm {

void LineDrawer::readFields(FieldReader& r) {
    r.field("start", start_);
    r.field("end", end_);
    r.field("width", width_);
    r.field("color", color_);
    r.field("useWorldSpace", useWorldSpace_);
    r.field("roundCaps", roundCaps);
}

void LineDrawer::setPosition(int index, Vec2 p) {
    (index == 0 ? start_ : end_) = p;
    SceneObject::markDirty();
}

void LineDrawer::setPositions(Vec2 start, Vec2 end) {
    start_ = start;
    end_ = end;
    SceneObject::markDirty();
}

void LineDrawer::setWidth(float w) {
    width_ = w;
    SceneObject::markDirty();
}

void LineDrawer::setColor(Color c) {
    color_ = c;
    SceneObject::markDirty();
}

void LineDrawer::setUseWorldSpace(bool on) {
    useWorldSpace_ = on;
    SceneObject::markDirty();
}

void LineDrawer::draw(RenderContext& ctx) {
    if (start_ == end_ || width_ <= 0.f) return;
    Color c = finalColor(object(), color_);
    if (c.a <= 0.f) return;
    Vec2 a = start_, b = end_;
    float w = width_;
    if (!useWorldSpace_) {
        Affine m = object().worldMatrix();
        a = m.apply(a);
        b = m.apply(b);
        Vec2 s = object().worldScale();
        // A width has no axis of its own, so it takes the mean of both scales: 8 under a scale of
        // (2, 1) becomes 12. The absolute values keep a mirrored object from getting a negative
        // width.
        w *= (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
    }
    ctx.drawLine(a, b, w, c, roundCaps);
}

}  // namespace qm
