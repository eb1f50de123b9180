#include "game/animation_manager.hpp"

#include "engine/engine.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/slider.hpp"

namespace qm {

void AnimationManager::fillSlider(Slider* slider, float seconds) {
    if (!slider) return;
    auto t = engine().tweens().value(slider->value(), 1.f, seconds, [slider](float v) { slider->setValue(v); });
    t->linkTo(slider->object());
}

}  // namespace qm
