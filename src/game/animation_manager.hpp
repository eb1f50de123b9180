#pragma once
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Slider;

// Every tweened movement of the play screen. The loading bar's fill is here now; the play
// animations (letter flight, pops, shuffle swaps, house pictures) arrive with the play screen,
// and until then those operations do nothing.
class AnimationManager : public Component {
public:
    const char* typeName() const override { return "AnimationManager"; }

    // The slider's value runs from where it is to 1 in the given time.
    void fillSlider(Slider* slider, float seconds);

    void startupHaneSetter() {}
    void showPaletLetters() {}
    void showAnswerBoxes() {}
    void zoomShakeAnim(SceneObject*, float) {}
};

}  // namespace qm
