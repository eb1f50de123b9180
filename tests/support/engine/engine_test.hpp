#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/scene/scene.hpp"

namespace qm::test {

// A headless engine on a fresh temporary data folder, with virtual time, knowing only the
// engine's own components. The engine's tests build on it and link nothing of the game;
// EngineFixture adds the game's components and scenes.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }
    Scene& scene();

    // What the device says its language is ("tr", "fr"); empty for none.
    void setDeviceLanguage(const std::string& code);

    // Builds a scene from scene-file JSON text and makes it active; it may include the game's
    // object files ("main/play_area.json") and styles. Throws with the loader's message on errors;
    // a key or field that nothing reads fails the test (both loads).
    Scene& loadSceneJson(const std::string& sceneJson);
    // Loads a scene file from the assets folder and makes it active.
    Scene& loadScene(const std::string& name);

    // Moves virtual time forward in 1/60 s frames.
    void advance(double seconds);
    // A frame that moves no time (delivers input, runs updates).
    void settle();
    // Presses and releases the pointer on the object at a path.
    void tap(const std::string& path);
    SceneObject* find(const std::string& path);

    // A relaunch: the engine goes away and a new one opens the same data folder.
    void restart();

    static void expectNoLoadWarnings(const Scene& loaded);

    // The components scene files may name; the engine's widgets here.
    virtual void registerComponents();
    // Called on every new engine (at SetUp and on restart), before a test uses it.
    virtual void prepare(Engine&) {}

    EngineConfig config_;

  private:
    void makeEngine();
    std::unique_ptr<Engine> engine_;
    std::string dataDir_;
};

// A temporary folder removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace qm::test
