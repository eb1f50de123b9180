#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Refreshes the main menu each time it is shown: the start buttons follow the remote values and
// the level caption the player's current house, whatever happened while the menu was hidden.
class MainModifier : public Component {
  public:
    const char* typeName() const override { return "MainModifier"; }
    void onEnable() override;
};

}  // namespace qm
