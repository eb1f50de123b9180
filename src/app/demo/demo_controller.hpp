#pragma once
#include <memory>

#include "engine/audio/sound_source.hpp"
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Label;

// The engine's own sample screen: a button that plays a tweened sequence with a sound, so the
// window, input, tweens and sound can be seen working without the game.
class DemoController : public Component {
  public:
    const char* typeName() const override { return "DemoController"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void awake() override;

    void play();

    SceneObject* star = nullptr;
    Label* counterLabel = nullptr;

  private:
    SoundSource chime_;
    int plays_ = 0;
};

}  // namespace qm
