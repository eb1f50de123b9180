/*
 * Holds a number between two limits and shows it either by stretching the anchors of a fill object
 * or by drawing two rectangles. Pointer presses and drags become a fraction of the slider's
 * rectangle, then a value, and go through setValue like a call from code. There the value is
 * clamped, compared with the old one, stored and shown before the scene handler and the listeners
 * hear of it. The direction must be treated alike in updateVisuals, draw and setFromScreen, or the
 * fill would part from the pointer.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm {

void Slider::readFields(FieldReader& r) {
    r.field("minValue", min_);
    r.field("maxValue", max_);
    r.field("value", value_);
    r.field("wholeNumbers", wholeNumbers_);
    r.field("interactable", interactable_);
    std::string d;
    r.field("direction", d);
    // An empty text keeps the current direction without a warning.
    if (d == "leftToRight")
        direction_ = Direction::LeftToRight;
    else if (d == "rightToLeft")
        direction_ = Direction::RightToLeft;
    else if (d == "bottomToTop")
        direction_ = Direction::BottomToTop;
    else if (d == "topToBottom")
        direction_ = Direction::TopToBottom;
    else if (!d.empty())
        Log::warn("Slider: unknown direction '" + d + "'");
    // Only named references: a default by field name would find another slider's fill.
    if (r.has("fillRect")) r.ref("fillRect", fillRect_);
    if (r.has("handleRect")) r.ref("handleRect", handleRect_);
    r.field("backgroundColor", backgroundColor);
    r.field("fillColor", fillColor);
    r.handler("onValueChanged", onValueChanged);
    // Has to follow the reading of the limits and wholeNumbers, since it depends on all three.
    value_ = clampValue(value_);
}

float Slider::clampValue(float v) const {
    // The limits may be given in reverse, but std::clamp requires them in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // NaN would pass through std::clamp unchanged and never equal the stored value, so each set
    // would count as a change.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    updateVisuals();
}

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    onValueChanged();
    // Listeners may add or remove others while being called, which would invalidate a loop over
    // listeners_ itself. One removed during the round is still called from the copy.
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 7.5 gives
    // 0.25.
    if (max_ == min_) return 0.f;
    return (value_ - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * t);
}

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    // A value pulled in by new limits changes without a call to the handler or the listeners.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    updateVisuals();
}

void Slider::setFillRect(SceneObject* o) {
    fillRect_ = o;
    updateVisuals();
}

int Slider::addListener(Listener fn) {
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void Slider::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void Slider::updateVisuals() {
    SceneObject::markDirty();
    float t = std::clamp(normalizedValue(), 0.f, 1.f);
    bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    // Screen y grows downwards: "bottom to top" fills from anchor 1 up to 1 - t.
    float lo = 0.f, hi = t;
    // These two directions grow from the far end: at t = 0.25 the fill spans anchors 0.75 to 1.
    // Anchors on the other axis are left alone.
    if (direction_ == Direction::RightToLeft || direction_ == Direction::BottomToTop) {
        lo = 1.f - t;
        hi = 1.f;
    }
    if (fillRect_) {
        RectTransform& rt = fillRect_->rect();
        if (horizontal) {
            rt.anchorMin.x = lo;
            rt.anchorMax.x = hi;
        } else {
            rt.anchorMin.y = lo;
            rt.anchorMax.y = hi;
        }
    }
    if (handleRect_) {
        RectTransform& rt = handleRect_->rect();
        // The handle sits on the fill's moving edge, which is lo when the fill grows from the far
        // end and hi otherwise. Equal anchors pin it to that point.
        float at = (direction_ == Direction::RightToLeft || direction_ == Direction::BottomToTop)
                       ? lo
                       : hi;
        if (horizontal)
            rt.anchorMin.x = rt.anchorMax.x = at;
        else
            rt.anchorMin.y = rt.anchorMax.y = at;
    }
}

void Slider::draw(RenderContext& ctx) {
    Rect r = object().localRect();
    Affine m = object().worldMatrix();
    Color bg = finalColor(object(), backgroundColor);
    if (bg.a > 0.f) ctx.fillRect(m, r, bg);
    float t = std::clamp(normalizedValue(), 0.f, 1.f);
    if (t <= 0.f) return;
    Vec2 s = r.size();
    Rect f = r;
    switch (direction_) {
        case Direction::LeftToRight:
            f.max.x = r.min.x + s.x * t;
            break;
        case Direction::RightToLeft:
            f.min.x = r.max.x - s.x * t;
            break;
        case Direction::BottomToTop:
            f.min.y = r.max.y - s.y * t;
            break;
        case Direction::TopToBottom:
            f.max.y = r.min.y + s.y * t;
            break;
    }
    Color fc = finalColor(object(), fillColor);
    if (fc.a > 0.f) ctx.fillRect(m, f, fc);
}

void Slider::setFromScreen(Vec2 screen) {
    // Going through the inverse matrix lets the slider be moved, scaled or rotated and still
    // measure along its own axis.
    Vec2 local = object().worldMatrix().inverse().apply(screen);
    Rect r = object().localRect();
    Vec2 s = r.size();
    float t = 0.f;
    switch (direction_) {
        case Direction::LeftToRight:
            t = s.x > 0 ? (local.x - r.min.x) / s.x : 0.f;
            break;
        case Direction::RightToLeft:
            t = s.x > 0 ? (r.max.x - local.x) / s.x : 0.f;
            break;
        case Direction::BottomToTop:
            // With a height of 100, a pointer 30 above the bottom edge gives 0.3. A rectangle
            // without height gives 0 in place of a division by zero.
            t = s.y > 0 ? (r.max.y - local.y) / s.y : 0.f;
            break;
        case Direction::TopToBottom:
            t = s.y > 0 ? (local.y - r.min.y) / s.y : 0.f;
            break;
    }
    // A drag can leave the rectangle, so the fraction is held at the ends.
    setNormalizedValue(std::clamp(t, 0.f, 1.f));
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (interactable_) setFromScreen(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    if (interactable_) setFromScreen(e.position);
}

}  // namespace qm
