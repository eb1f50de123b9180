/*
 * Enters the persistence types in the one shared component registry, PermData and QuestionBase
 * through addManager and DataRemover through the plain add.
 */
#include "persistence/register_persistence_components.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/question_base.hpp"
#include "persistence/data_remover.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

void registerPersistenceComponents() {
    auto& registry = ComponentRegistry::global();
    registry.addManager<PermData>();
    registry.add<DataRemover>();
    registry.addManager<QuestionBase>();
}

}  // namespace qm
