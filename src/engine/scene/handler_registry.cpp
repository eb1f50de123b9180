/*
 * Stores callbacks under names such as "Type.method" and runs them by name. The two overloads that
 * take an owner end in the first add, so entries have one way into the map.
 */
#include "engine/scene/handler_registry.hpp"

#include "engine/scene/component.hpp"

namespace qm {

void HandlerRegistry::add(std::string name, Handler handler) {
    // emplace leaves an existing entry alone, where assigning through [] would let the last
    // registration win.
    handlers_.emplace(std::move(name), std::move(handler));
}

void HandlerRegistry::add(const Component& owner, const std::string& method, Handler handler) {
    add(std::string(owner.typeName()) + "." + method, std::move(handler));
}

void HandlerRegistry::add(const Component& owner, const std::string& method,
                          std::function<void()> handler) {
    add(owner, method, [h = std::move(handler)](const std::string&) { h(); });
}

const HandlerRegistry::Handler* HandlerRegistry::find(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

bool HandlerRegistry::call(const std::string& name, const std::string& arg) const {
    const Handler* h = find(name);
    if (!h) return false;
    (*h)(arg);
    return true;
}

}  // namespace qm
