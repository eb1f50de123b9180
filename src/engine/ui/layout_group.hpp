#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// Arranges the active children in a row or a column: padding, spacing, alignment of the
// whole group in the rectangle, optionally sizing the children to the free space and the
// object to its children. It arranges again whenever the children change (checked each
// frame) or when asked; while disabled it leaves the children where they are.
//
// Scene fields: direction ("horizontal"|"vertical"), spacing, padding (one number or
// [left, right, top, bottom]), childAlignment ("upperLeft" … "lowerRight"),
// controlChildWidth, controlChildHeight, fitToContent.
class LayoutGroup : public Component {
  public:
    enum class Direction { Horizontal, Vertical };
    struct Padding {
        float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    };

    const char* typeName() const override { return "LayoutGroup"; }
    void readFields(FieldReader& r) override;
    void onEnable() override { markForRebuild(); }
    void update(float dt) override;

    // Arranges now (does nothing while the component is disabled).
    void rebuild();
    // Arranges at the next update.
    void markForRebuild() { dirty_ = true; }

    Direction direction = Direction::Horizontal;
    float spacing = 0.f;
    Padding padding;
    Vec2 childAlignment{0.f, 0.f};  // 0, 0.5 or 1 per axis: upper-left by default
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool fitToContent = false;

  private:
    struct Seen {
        const SceneObject* object;
        bool active;
        Vec2 size;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> snapshot() const;

    bool dirty_ = true;
    std::vector<Seen> seen_;
    Vec2 seenSize_;
};

}  // namespace qm
