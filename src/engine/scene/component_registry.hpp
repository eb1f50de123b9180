#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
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
    std::unique_ptr<Component> create(const std::string& typeName) const;
    bool has(const std::string& typeName) const { return factories_.count(typeName) > 0; }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory> factories_;
};

}  // namespace qm
