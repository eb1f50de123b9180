/*
 * Adds the component type LocalizationManager to the registry returned by
 * ComponentRegistry::global(), creating no instance.
 */
#include "lang/register_localization_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "lang/localization_manager.hpp"

namespace qm {

void registerLocalizationComponents() {
    ComponentRegistry::global().add<LocalizationManager>();
}

}  // namespace qm
