#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Handlers of the menu and panel buttons.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class GameButtonsManager : public Component {
public:
    const char* typeName() const override { return "GameButtonsManager"; }

};

}  // namespace qm
