#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Starts the attribution service with the app's token when the scene starts.
class AdjustManager : public Component {
  public:
    const char* typeName() const override { return "AdjustManager"; }
    void start() override { InitAdjust(); }

    void InitAdjust();
};

}  // namespace qm
