#pragma once
#include "engine/core/math.hpp"

namespace qm {

// Where an object sits in its parent's rectangle.
//
// The anchors are points of the parent rectangle (0..1, y down). When both anchors are the same
// point the object keeps its own size; when they differ the object stretches between them and
// `size` is added to the stretched span. The object's pivot (0..1 of its own rectangle) is placed
// at the anchor reference plus `position`. Scale and rotation turn around the pivot.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.f, 100.f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 scale{1.f, 1.f};
    float rotation = 0.f;  // degrees
};

}  // namespace qm
