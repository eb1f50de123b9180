#pragma once
#include <functional>
#include <map>
#include <string>

namespace qm {

class Component;

// Named actions that buttons in scene files bind to ("GlobalManager.startGame").
class HandlerRegistry {
  public:
    using Handler = std::function<void(const std::string& arg)>;

    // The first registration of a name stands: with several components of one type, a binding
    // that must reach a particular one names its object ("target").
    void add(std::string name, Handler handler);
    // Registers "<component type>.<method>".
    void add(const Component& owner, const std::string& method, Handler handler);
    void add(const Component& owner, const std::string& method, std::function<void()> handler);
    const Handler* find(const std::string& name) const;
    bool call(const std::string& name, const std::string& arg = {}) const;
    void clear() { handlers_.clear(); }

  private:
    std::map<std::string, Handler> handlers_;
};

// A button's binding as written in a scene file; resolved once the scene is built.
struct HandlerBinding {
    std::string name;
    std::string arg;
    std::string target;  // path of the object whose component offers the handler; empty: any
    HandlerRegistry::Handler fn;

    bool bound() const { return static_cast<bool>(fn); }
    void operator()() const {
        if (fn) fn(arg);
    }
};

}  // namespace qm
