#include "game/global_manager.hpp"

namespace qm {

// Being written: the house map.
void GlobalManager::initHaneScreen() {}
void GlobalManager::haneScreenLeft() {}
void GlobalManager::haneScreenRight() {}

}  // namespace qm
