/*
 * Keeps one component pointer per manager type, asking the global registry which components are
 * managers. attached fills the table, detached empties it, and the lookups read it in between. The
 * table owns nothing, so detached must run before a component is freed.
 */
#include "engine/scene/manager_table.hpp"

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/scene/component_registry.hpp"

namespace qm {

Component* ManagerTable::lookup(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string ManagerTable::missingText(std::type_index type) {
    return "the scene has no " + ComponentRegistry::global().managerName(type);
}

void ManagerTable::attached(Component& component) {
    auto type = ComponentRegistry::global().managerType(component.typeName());
    if (!type) return;
    auto [it, added] = byType_.try_emplace(*type, &component);
    if (!added && it->second != &component)
        Log::warn(std::string("a second ") + component.typeName() +
                  " in the scene; the first one stays in charge");
}

// Searches by address, not by type, so the departure of a second manager that stayed out leaves
// the first one registered.
void ManagerTable::detached(const Component& component) {
    for (auto it = byType_.begin(); it != byType_.end(); ++it) {
        if (it->second == &component) {
            byType_.erase(it);
            return;
        }
    }
}

std::vector<std::string> ManagerTable::names() const {
    std::vector<std::string> out;
    for (auto& [type, c] : byType_) out.push_back(c->typeName());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qm
