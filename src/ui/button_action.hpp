#pragma once
#include "engine/scene/component.hpp"

namespace qm {

class Image;
class Button;
class AudioSource;

// Limits a button's tap area to the opaque pixels of its picture, so round or star-shaped
// buttons do not take taps at their transparent corners.
class ButtonAction : public Component {
  public:
    const char* typeName() const override { return "ButtonAction"; }
    void readFields(FieldReader& f) override;
    void start() override;

    Image* theButton = nullptr;
    bool dontApplyAlphaHit = false;
    // Held for the scene; the button's own handlers do the work.
    Button* btn = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace qm
