#include "ui/main_modifier.hpp"

#include "game/global_manager.hpp"

namespace qm {

void MainModifier::onEnable() {
    // Before the controller has read the stored state there is nothing to show yet; its own
    // start-up builds the menu then.
    if (GlobalManager* gm = GlobalManager::instance) gm->mainModifier();
}

}  // namespace qm
