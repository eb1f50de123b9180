#pragma once
#include "engine/core/math.hpp"

namespace qm {

// Implemented by components that catch the pointer (images, optionally labels). The topmost
// object with such a component that reports a hit is what the pointer is over.
class RaycastTarget {
  public:
    virtual ~RaycastTarget() = default;
    virtual bool isRaycastTarget() const = 0;
    virtual bool raycastHit(Vec2 screen) const = 0;
};

}  // namespace qm
