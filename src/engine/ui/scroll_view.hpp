#pragma once
#include "engine/input/pointer_handler.hpp"
#include "engine/input/raycast_filter.hpp"
#include "engine/render/child_clipper.hpp"
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// Moves a content object inside its own rectangle, which it clips to. Normalized positions
// run 0..1 on each axis: horizontally 0 is the left end and 1 the right end; vertically 1 is
// the top and 0 the bottom end. Dragging scrolls along the enabled axes.
//
// Scene fields: content (path; without it the first object named "Content" below),
// horizontal, vertical, clip.
class ScrollView : public Component,
                   public PointerHandler,
                   public ChildClipper,
                   public RaycastFilter {
  public:
    const char* typeName() const override { return "ScrollView"; }
    void readFields(FieldReader& r) override;
    void awake() override;
    bool wantsPointer() const override { return true; }

    bool acceptsDrag() const override { return true; }
    void onDrag(const PointerEvent& e) override;

    bool clipsChildren() const override { return clip_; }
    bool childrenHitAt(Vec2 screen) const override;

    SceneObject* content() const { return content_; }
    void setContent(SceneObject* content) { content_ = content; }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void setAxes(bool horizontal, bool vertical);
    bool clip() const { return clip_; }
    void setClip(bool on) { clip_ = on; }

    Vec2 normalizedPosition() const;
    // Clamped to 0..1; an axis whose content fits the view stays at its start.
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    // Moves the content by a screen distance (what a drag does).
    void scrollBy(Vec2 screenDelta);

  private:
    // Content bounds in this object's own space.
    Rect contentBounds() const;
    void moveContent(Vec2 localDelta);

    SceneObject* content_ = nullptr;
    bool horizontal_ = false;
    bool vertical_ = true;
    bool clip_ = true;
};

}  // namespace qm
