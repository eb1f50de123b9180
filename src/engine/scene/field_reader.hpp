#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_object.hpp"

namespace qm {

// Reads one component's fields from its entry in a scene file.
//
// A field that the file leaves out keeps the value the component was constructed with.
// A reference names an object by path from the scene root ("gamebuttons/ipucubutton") or by
// "@name"; when the file does not mention the field, the object named like the field is taken,
// so a manager's field `mainDiamondBar` finds the object "mainDiamondBar". References and
// handler bindings are resolved after the whole scene is built.
class FieldReader {
  public:
    struct PendingRef {
        std::string field;
        std::string path;
        bool optional = false;
        // Returns false when the object exists but lacks the wanted component.
        std::function<bool(SceneObject*)> assign;
    };
    struct PendingHandler {
        std::string field;
        HandlerBinding* binding;
    };

    explicit FieldReader(const nlohmann::json& entry) : entry_(entry) {}

    // Asking whether a field is there counts as reading it.
    bool has(const char* name) const;
    const nlohmann::json& raw() const { return entry_; }
    // The fields of the entry that nothing asked for ("type" aside): a misspelt name, or a
    // field this component does not have.
    std::vector<std::string> unreadFields() const;

    void field(const char* name, int& out);
    void field(const char* name, float& out);
    void field(const char* name, double& out);
    void field(const char* name, bool& out);
    void field(const char* name, std::string& out);
    void field(const char* name, Vec2& out);
    void field(const char* name, Color& out);
    void field(const char* name, std::vector<std::string>& out);
    void field(const char* name, std::vector<int>& out);
    void field(const char* name, std::vector<float>& out);

    void ref(const char* name, SceneObject*& out, bool optional = false);
    template <class T>
    void ref(const char* name, T*& out, bool optional = false) {
        pushRef(name, optional, [&out](SceneObject* o) {
            if (!o) return true;
            out = o->getComponent<T>();
            return out != nullptr;
        });
    }
    // A list of paths; absent means an empty list.
    void refList(const char* name, std::vector<SceneObject*>& out);
    template <class T>
    void refList(const char* name, std::vector<T*>& out) {
        out.clear();
        forEachListPath(name, [&](const std::string& path, size_t i) {
            out.push_back(nullptr);
            pushPath(name, path, false, [&out, i](SceneObject* o) {
                out[i] = o ? o->getComponent<T>() : nullptr;
                return out[i] != nullptr;
            });
        });
    }

    // A manager this component calls (ComponentRegistry::addManager): the scene fails to load,
    // naming file, object and manager, when it has none of that type.
    template <class T>
    void needs() {
        needs_.emplace_back(typeid(T));
    }
    const std::vector<std::type_index>& pendingNeeds() const { return needs_; }

    // "Type.method", or {"handler": "Type.method", "arg": "...", "target": "path"}; absent
    // leaves it unbound. With a target, the handler of that object's component is taken.
    void handler(const char* name, HandlerBinding& out);

    std::vector<PendingRef>& pendingRefs() { return refs_; }
    std::vector<PendingHandler>& pendingHandlers() { return handlers_; }
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    void pushRef(const char* name, bool optional, std::function<bool(SceneObject*)> assign);
    void pushPath(const char* name, const std::string& path, bool optional,
                  std::function<bool(SceneObject*)> assign);
    void forEachListPath(const char* name,
                         const std::function<void(const std::string&, size_t)>& fn);
    nlohmann::json::const_iterator find(const char* name) const;
    void typeError(const char* name, const char* expected);
    template <class T>
    void number(const char* name, T& out);
    template <class T>
    void numbers(const char* name, std::vector<T>& out);

    const nlohmann::json& entry_;
    std::vector<PendingRef> refs_;
    std::vector<PendingHandler> handlers_;
    std::vector<std::type_index> needs_;
    std::vector<std::string> errors_;
    mutable std::vector<const std::string*> read_;  // keys of entry_ asked for
};

}  // namespace qm
