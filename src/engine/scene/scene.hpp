#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/handler_registry.hpp"
#include "engine/scene/manager_table.hpp"
#include "engine/scene/scene_object.hpp"

namespace qm {

class Engine;

// One loaded scene: its object tree, the handlers its components offer, the templates its file
// defines, and the life cycle of its components.
class Scene {
  public:
    Scene(Engine& engine, std::string name, Vec2 screenSize = {540.f, 960.f});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }
    Engine& engine() const { return engine_; }
    SceneObject& root() { return *root_; }
    Vec2 screenSize() const { return screenSize_; }
    HandlerRegistry& handlers() { return handlers_; }
    // The scene's managers by type (GiftManager, LevelManager, ...).
    ManagerTable& managers() { return managers_; }
    const ManagerTable& managers() const { return managers_; }

    // A path from the root ("a/b", "#2/c"), or from the first object of a name ("@palet5/#2").
    SceneObject* find(std::string_view path);
    // The first active object of that name, else the first one.
    SceneObject* findByName(std::string_view name);

    // Templates from the scene file, instantiated by code (letter buttons, house pictures).
    void addTemplate(const std::string& name, nlohmann::json definition);
    bool hasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    const nlohmann::json* templateDefinition(const std::string& name) const {
        auto it = templates_.find(name);
        return it == templates_.end() ? nullptr : it->second.get();
    }
    // Builds a fresh copy of a template, or of the file definition of an existing object,
    // under `parent`. Returns nullptr (with a log line) when the definition is unusable.
    SceneObject* instantiate(const std::string& templateName, SceneObject* parent);
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent);

    // What the loader found in the file but nothing reads (misspelt keys, stray fields), one
    // line each naming file and object; the scene tests require it to be empty.
    const std::vector<std::string>& loadWarnings() const { return loadWarnings_; }
    void addLoadWarning(std::string text) { loadWarnings_.push_back(std::move(text)); }

    // Called by the loader: remember the definition an object was built from.
    void rememberDefinition(const SceneObject& object, std::shared_ptr<const nlohmann::json> def);

    // Runs awake on every component below `subtree` that has not had it, then enables the
    // active ones. The loader calls it for the whole tree, instantiate for the new subtree.
    void awaken(SceneObject& subtree);

    // One frame of component updates: start for newly active ones, then update.
    void update(float dt);
    // The player came back to the window: onResume on every started, active component.
    void resume();
    // Removes objects destroyed during the frame.
    void flushDestroyed();
    // Destroys everything (the scene is being replaced).
    void teardown();

    void scheduleDestroy(SceneObject& object);
    void notifyEnabled(Component& component);
    void notifyDisabled(Component& component);

  private:
    void destroyTree(SceneObject& object);

    Engine& engine_;
    std::string name_;
    std::string file_;
    Vec2 screenSize_;
    std::unique_ptr<SceneObject> root_;
    HandlerRegistry handlers_;
    ManagerTable managers_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> templates_;
    std::unordered_map<const SceneObject*, std::shared_ptr<const nlohmann::json>> definitions_;
    std::vector<std::string> loadWarnings_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> frameComponents_;
    bool tornDown_ = false;
};

}  // namespace qm
