#pragma once
#include "engine/core/math.hpp"

namespace qm {

// Implemented by components that shape pointer routing for their whole subtree: screen groups
// (block raycasts, interactable) and clipping scroll views.
class RaycastFilter {
  public:
    virtual ~RaycastFilter() = default;
    // false: the object and everything below it let the pointer through.
    virtual bool subtreeReceivesRaycasts() const { return true; }
    // false: the children cannot be hit at this point (outside a clipping rectangle).
    virtual bool childrenHitAt(Vec2 /*screen*/) const { return true; }
    // false: hits below still block what lies beneath, but no handler gets the event.
    virtual bool subtreeInteractable() const { return true; }
};

}  // namespace qm
