/*
 * Starts an asynchronous scene load and, on each update while a load is held, copies its scaled
 * progress to the slider.
 */
#include "lang/load_manager.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/slider.hpp"

namespace qm {

void LoadManager::readFields(FieldReader& f) {
    f.ref("loadingScreen", loadingScreen);
    f.ref("slider", slider);
}

float LoadManager::sliderValueFor(float progress) {
    return std::clamp(progress / 0.9f, 0.f, 1.f);
}

void LoadManager::LoadLevel(int sceneIndex) {
    if (loadingScreen) loadingScreen->setActive(true);
    LoadSync(sceneIndex);
}

void LoadManager::LoadSync(int sceneIndex) {
    load_ = engine().scenes().loadAsync(sceneIndex);
    if (slider) slider->setValue(sliderValueFor(load_->progress()));
}

void LoadManager::update(float) {
    if (!load_) return;
    if (slider) slider->setValue(sliderValueFor(load_->progress()));
    // The slider has just been written, so the last progress shows before the handle is dropped;
    // after that, update returns at once.
    if (load_->isDone()) load_.reset();
}

}  // namespace qm
