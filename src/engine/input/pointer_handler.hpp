#pragma once
#include "engine/core/math.hpp"

namespace qm {

class PointerInput;
class SceneObject;

struct PointerEvent {
    Vec2 position;               // logical screen coordinates
    Vec2 delta;                  // movement since the previous event
    Vec2 pressPosition;          // where the pointer went down
    bool held = false;           // the pointer is pressed
    SceneObject* hit = nullptr;  // the raycast target under the pointer, if any
    PointerInput* input = nullptr;
};

// Implemented by components that take pointer input (their wantsPointer() returns true).
// Events go to the nearest component at or above the object under the pointer.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Up over the same handler that got the down, with no drag in between.
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}

    // Dragging goes to the nearest handler that accepts it, which may be an ancestor of the one
    // that got the down (a button inside a scroll view). Once a drag starts there is no click.
    virtual bool acceptsDrag() const { return false; }
    // How far (logical pixels) the pointer moves before a drag begins.
    virtual float dragThreshold() const { return 8.f; }
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace qm
