#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"

namespace qm {

class Engine;

// How far an asynchronous scene load has got. Progress runs from 0 to 0.9 while the scene is
// read and built, like the platforms the design was made for; the new scene replaces the old
// one at the end of the frame in which the load finishes.
class AsyncSceneLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return !error_.message.empty(); }
    const SceneLoadError& error() const { return error_; }
    const std::string& sceneName() const { return name_; }

  private:
    friend class SceneManager;
    std::string name_;
    std::string path_;
    int step_ = 0;
    float progress_ = 0.f;
    bool done_ = false;
    SceneLoadError error_;
    std::string text_;
    std::unique_ptr<nlohmann::json> doc_;
    std::unique_ptr<Scene> scene_;
};

// The scene list (by position and by name), the active scene, and scene loads.
class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Names of the scenes in list order; each is read from "<asset dir>/scenes/<name>.json".
    void setSceneList(std::vector<std::string> names);
    const std::vector<std::string>& sceneList() const { return list_; }
    int indexOf(const std::string& name) const;
    std::string pathOf(const std::string& name) const;

    Scene* active() { return active_.get(); }
    // The active scene's name, or empty before the first load.
    std::string activeName() const { return active_ ? active_->name() : std::string(); }

    // Starts loading; a load already running is replaced. An index or name not in the list
    // gives a load that has failed at once.
    std::shared_ptr<AsyncSceneLoad> loadAsync(int index);
    std::shared_ptr<AsyncSceneLoad> loadAsync(const std::string& name);
    // Loads and activates at once. False (with the error) when the file is unusable; the
    // current scene then stays.
    bool loadNow(const std::string& name, SceneLoadError* error = nullptr);
    // Activates a scene built elsewhere (tests).
    void activate(std::unique_ptr<Scene> scene);

    // Advances a running load by one step; called once per frame by the engine.
    void update();
    bool loading() const { return pending_ != nullptr; }

    // Told about every failed load (the app logs it; with no scene at all it exits).
    std::function<void(const SceneLoadError&)> onLoadFailed;

  private:
    void fail(AsyncSceneLoad& load);

    Engine& engine_;
    std::vector<std::string> list_;
    std::unique_ptr<Scene> active_;
    std::shared_ptr<AsyncSceneLoad> pending_;
};

}  // namespace qm
