#pragma once
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

// Asked for a manager the scene does not have. A scene file that names a component needing
// one fails to load instead (FieldReader::needs), so this only meets code that built its
// objects by hand.
class MissingManager : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// The managers of one scene, one of each type, looked up by type.
//
// A type registered with ComponentRegistry::addManager enters the table of its scene as soon
// as it is attached there (from a scene file or by hand) and leaves when its object is
// destroyed; nobody wires managers to each other by hand.
class ManagerTable {
  public:
    template <class T>
    T* find() const {
        return static_cast<T*>(lookup(typeid(T)));
    }
    // The manager of type T; throws MissingManager naming it when the scene has none.
    template <class T>
    T& get() const {
        if (Component* c = lookup(typeid(T))) return *static_cast<T*>(c);
        throw MissingManager(missingText(typeid(T)));
    }
    bool has(std::type_index type) const { return lookup(type) != nullptr; }

    // The registry's hooks: a component of a manager type arrived or left. A second manager
    // of a type already present stays out of the table (with a log line); the first keeps it.
    void attached(Component& component);
    void detached(const Component& component);

    // The type names of the managers present, sorted.
    std::vector<std::string> names() const;

  private:
    Component* lookup(std::type_index type) const;
    static std::string missingText(std::type_index type);

    std::unordered_map<std::type_index, Component*> byType_;
};

}  // namespace qm
