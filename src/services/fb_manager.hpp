#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Tells the social network that the app was opened, once per scene load.
class FBManager : public Component {
  public:
    const char* typeName() const override { return "FBManager"; }
    void awake() override;
};

}  // namespace qm
