#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

// Maps the type names used in scene files to factories. The engine registers its own widgets;
// the game registers its managers at start-up (explicitly: static registrars would be dropped
// by the linker from static libraries).
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& global();

    template <class T>
    void add() {
        T probe;
        factories_[probe.typeName()] = [] { return std::make_unique<T>(); };
    }
    void add(const std::string& typeName, Factory factory) {
        factories_[typeName] = std::move(factory);
    }
    // A manager: like add, and each scene keeps its one T in its ManagerTable, where other
    // components find it by type and declare that they need it (FieldReader::needs).
    template <class T>
    void addManager() {
        add<T>();
        T probe;
        managerTypes_.insert_or_assign(probe.typeName(), std::type_index(typeid(T)));
        managerNames_.insert_or_assign(std::type_index(typeid(T)), probe.typeName());
    }
    // The manager type registered under a scene-file name, if that name is a manager.
    std::optional<std::type_index> managerType(const std::string& typeName) const;
    // The scene-file name of a manager type ("a manager never registered" when unknown).
    std::string managerName(std::type_index type) const;
    std::unique_ptr<Component> create(const std::string& typeName) const;
    bool has(const std::string& typeName) const { return factories_.count(typeName) > 0; }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::type_index> managerTypes_;
    std::map<std::type_index, std::string> managerNames_;
};

}  // namespace qm
