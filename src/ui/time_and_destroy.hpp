#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Removes its object three seconds after it starts (a one-off effect).
class TimeAndDestroy : public Component {
  public:
    static constexpr double kLifetimeSeconds = 3.0;

    const char* typeName() const override { return "TimeAndDestroy"; }
    void start() override;
};

}  // namespace qm
