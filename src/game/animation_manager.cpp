#include "game/animation_manager.hpp"

#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/slider.hpp"

namespace qm {

void AnimationManager::readFields(FieldReader&) {}

void AnimationManager::fillSlider(Slider* slider, float seconds) {
    if (!slider) return;
    auto t = engine().tweens().value(slider->value(), 1.f, seconds, [slider](float v) { slider->setValue(v); });
    t->linkTo(slider->object());
}

// Being written: the play animations.
void AnimationManager::letterMoveAnimation(const std::vector<SceneObject*>&) {}
void AnimationManager::shakeObjectSafe(SceneObject*, int) {}
void AnimationManager::shuffleAnimation(const std::vector<std::pair<SceneObject*, SceneObject*>>&) {}
void AnimationManager::showPaletLetters() {}
void AnimationManager::showAnswerBoxes() {}
SequencePtr AnimationManager::hideshowall(float) { return engine().tweens().sequence(); }
void AnimationManager::startupHaneSetter() {}
void AnimationManager::nextHaneAction(std::function<void()> then) {
    if (then) then();
}
void AnimationManager::zoomShakeAnim(SceneObject*, float) {}
void AnimationManager::zoomShakeLongAnim(SceneObject*, float) {}
void AnimationManager::appearFromZero(SceneObject*) {}
void AnimationManager::appearFromZeroWithVal(SceneObject*, float) {}
void AnimationManager::infiniteZoomingAnim(SceneObject*, float, float) {}
void AnimationManager::gameGiftAnim(SceneObject*) {}

}  // namespace qm
