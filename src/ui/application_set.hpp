#pragma once
#include "ui/optim.hpp"

namespace qm {

// The loader scene's twin of Optim: the frame rate is set before the main scene exists.
class ApplicationSet : public Optim {
  public:
    const char* typeName() const override { return "ApplicationSet"; }
};

}  // namespace qm
