/*
 * Adds LevelManager to the global component registry as a manager and PlayHelpManager as an
 * ordinary component.
 */
#include "game/register_level_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/level_manager.hpp"
#include "game/play_help_manager.hpp"

namespace qm {

void registerLevelComponents() {
    ComponentRegistry::global().addManager<LevelManager>();
    ComponentRegistry::global().add<PlayHelpManager>();
}

}  // namespace qm
