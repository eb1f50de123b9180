/*
 * Scrolls by moving the content object and keeps no scroll offset of its own: each query and each
 * move measures the content's rectangle afresh in the view's local space. A drag passes through
 * scrollBy, which limits the step, and the setters for normalized positions compute where the
 * content's upper-left corner should be. Both end in moveContent, which turns the local distance
 * into a world one. Without a content object these calls do nothing, and the position reads as (0,
 * 1).
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>

#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"

namespace qm {

void ScrollView::readFields(FieldReader& r) {
    if (r.has("content")) r.ref("content", content_);
    r.field("horizontal", horizontal_);
    r.field("vertical", vertical_);
    r.field("clip", clip_);
}

void ScrollView::awake() {
    // A content object named by the scene wins; the search by name is the fallback and stops at
    // the first child that yields a match.
    if (!content_) {
        for (auto& ch : object().children())
            if (SceneObject* c = ch->findByName("Content")) {
                content_ = c;
                break;
            }
    }
}

void ScrollView::setAxes(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

bool ScrollView::childrenHitAt(Vec2 screen) const {
    return !clip_ || object().containsScreenPoint(screen);
}

// Takes all four corners through the content-to-view matrix and boxes them in, so rotated or
// mirrored content still gives a rectangle with min below max. content_ must be set; the callers
// check it.
Rect ScrollView::contentBounds() const {
    Affine m = object().worldMatrix().inverse() * content_->worldMatrix();
    Rect r = content_->localRect();
    Vec2 pts[4] = {m.apply(r.min), m.apply({r.max.x, r.min.y}), m.apply(r.max),
                   m.apply({r.min.x, r.max.y})};
    Rect out{pts[0], pts[0]};
    for (auto& p : pts) {
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

void ScrollView::moveContent(Vec2 d) {
    if (d.x == 0.f && d.y == 0.f) return;
    Affine m = object().worldMatrix();
    // A distance takes only the matrix's linear part; adding the translation would shift the
    // content by the view's own position.
    Vec2 screen{m.a * d.x + m.c * d.y, m.b * d.x + m.d * d.y};
    content_->setWorldPosition(content_->worldPosition() + screen);
}

Vec2 ScrollView::normalizedPosition() const {
    if (!content_) return {0.f, 1.f};
    Rect view = object().localRect();
    Rect c = contentBounds();
    // The range is how far the content overhangs the view. Content 300 wide in a view of 100 gives
    // 200; with its left edge 50 behind the view's, x is 0.25. With no overhang the axis keeps its
    // default and nothing is divided by zero.
    Vec2 range = c.size() - view.size();
    Vec2 out{0.f, 1.f};
    if (range.x > 0.f) out.x = std::clamp((view.min.x - c.min.x) / range.x, 0.f, 1.f);
    if (range.y > 0.f) out.y = std::clamp(1.f - (view.min.y - c.min.y) / range.y, 0.f, 1.f);
    return out;
}

void ScrollView::setNormalizedPosition(Vec2 p) {
    if (!content_) return;
    Rect view = object().localRect();
    Rect c = contentBounds();
    Vec2 range = c.size() - view.size();
    float x = std::clamp(p.x, 0.f, 1.f), y = std::clamp(p.y, 0.f, 1.f);
    float wantX = view.min.x - (range.x > 0.f ? x * range.x : 0.f);
    // Vertical positions count from the bottom while y grows downwards, hence 1 - y: with a range
    // of 200, y = 0.25 puts the content's top 150 above the view's top.
    float wantY = view.min.y - (range.y > 0.f ? (1.f - y) * range.y : 0.f);
    moveContent({wantX - c.min.x, wantY - c.min.y});
}

void ScrollView::setHorizontalNormalizedPosition(float x) {
    if (!content_) return;
    Rect view = object().localRect();
    Rect c = contentBounds();
    float range = c.size().x - view.size().x;
    float wantX = view.min.x - (range > 0.f ? std::clamp(x, 0.f, 1.f) * range : 0.f);
    moveContent({wantX - c.min.x, 0.f});
}

void ScrollView::setVerticalNormalizedPosition(float y) {
    if (!content_) return;
    Rect view = object().localRect();
    Rect c = contentBounds();
    float range = c.size().y - view.size().y;
    float wantY = view.min.y - (range > 0.f ? (1.f - std::clamp(y, 0.f, 1.f)) * range : 0.f);
    moveContent({0.f, wantY - c.min.y});
}

void ScrollView::scrollBy(Vec2 screenDelta) {
    if (!content_) return;
    Affine inv = object().worldMatrix().inverse();
    Vec2 d{inv.a * screenDelta.x + inv.c * screenDelta.y,
           inv.b * screenDelta.x + inv.d * screenDelta.y};
    // A disabled axis loses its distance here and is skipped by the clamps below, so its offset
    // stays exactly as it is, even outside the range.
    if (!horizontal_) d.x = 0.f;
    if (!vertical_) d.y = 0.f;
    Rect view = object().localRect();
    Rect c = contentBounds();
    Vec2 range = c.size() - view.size();
    // Offsets of the content's start behind the view's start, kept within the scroll range.
    Vec2 offset = view.min - c.min;
    // Dragging up by 30 gives d.y = -30, so an offset of 0 becomes 30 and the content moves by
    // -30.
    Vec2 next = offset - d;
    if (horizontal_) next.x = std::clamp(next.x, 0.f, std::max(0.f, range.x));
    if (vertical_) next.y = std::clamp(next.y, 0.f, std::max(0.f, range.y));
    moveContent({offset.x - next.x, offset.y - next.y});
}

void ScrollView::onDrag(const PointerEvent& e) {
    scrollBy(e.delta);
}

}  // namespace qm
