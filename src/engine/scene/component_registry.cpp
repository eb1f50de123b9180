/*
 * Answers lookups in one process-wide registry of component factories and manager types. A
 * scene-file name leads to a factory or to a manager's type_index, and the type_index leads back
 * to the name for messages.
 */
#include "engine/scene/component_registry.hpp"

namespace qm {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

// Runs the factory on each call and hands the result to the caller to own; an unknown name gives
// nullptr.
std::unique_ptr<Component> ComponentRegistry::create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

std::optional<std::type_index> ComponentRegistry::managerType(const std::string& typeName) const {
    auto it = managerTypes_.find(typeName);
    if (it == managerTypes_.end()) return std::nullopt;
    return it->second;
}

std::string ComponentRegistry::managerName(std::type_index type) const {
    auto it = managerNames_.find(type);
    return it == managerNames_.end() ? std::string("manager never registered (") + type.name() + ")"
                                     : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, _] : factories_) out.push_back(name);
    return out;
}

}  // namespace qm
