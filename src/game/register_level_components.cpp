#include "game/register_level_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/level_manager.hpp"

namespace qm {

void registerLevelComponents() {
    ComponentRegistry::global().add<LevelManager>();
}

}  // namespace qm
