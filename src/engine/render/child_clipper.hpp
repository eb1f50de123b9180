#pragma once
#include "engine/core/math.hpp"

namespace qm {

// Implemented by components that clip what their object's children draw (scroll views).
class ChildClipper {
  public:
    virtual ~ChildClipper() = default;
    virtual bool clipsChildren() const = 0;
};

}  // namespace qm
