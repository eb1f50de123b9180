#pragma once
#include <memory>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Slider;
class AsyncSceneLoad;

// Loads a scene of the list behind the loading screen and drives its progress bar.
class LoadManager : public Component {
  public:
    const char* typeName() const override { return "LoadManager"; }
    void readFields(FieldReader& f) override;
    void update(float dt) override;

    // Shows the loading screen and starts loading the scene at that list position.
    void LoadLevel(int sceneIndex);
    // Starts the asynchronous load; each frame the bar shows progress / 0.9, clamped to 0..1,
    // since loading reports 0 to 0.9 until the scene is ready.
    void LoadSync(int sceneIndex);

    // The bar value for a reported load progress.
    static float sliderValueFor(float progress);

    SceneObject* loadingScreen = nullptr;
    Slider* slider = nullptr;

  private:
    std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace qm
