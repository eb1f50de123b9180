/*
 * Answers a button press by counting it, sounding a chime synthesised at awake and animating a
 * star; the scene supplies the star and label through readFields and reaches play by its handler
 * name.
 */
#include "app/demo/demo_controller.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/sound_synth.hpp"
#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"

namespace qm {

void DemoController::readFields(FieldReader& f) {
    f.ref("star", star);
    f.ref("counterLabel", counterLabel);
}

void DemoController::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "play", [this] { play(); });
}

void DemoController::awake() {
    // A rising three-note chime, made here rather than shipped.
    auto samples =
        SoundSynth::arpeggio({SoundSynth::noteFrequency(72), SoundSynth::noteFrequency(76),
                              SoundSynth::noteFrequency(79)},
                             0.08f, 0.5f);
    SoundSynth::normalize(samples, 0.7f);
    chime_.setClip(AudioClip::fromSamples(std::move(samples)));
}

void DemoController::play() {
    ++plays_;
    if (counterLabel) counterLabel->setText("Played " + std::to_string(plays_) + "×");
    chime_.play();
    // The star is optional: without it the press has still been counted and the chime played.
    if (!star) return;
    TweenManager& tw = engine().tweens();
    auto seq = tw.sequence();
    seq->append(tw.scale(*star, 1.6f, 0.2));
    // Joined, so the turn runs alongside the growth rather than after it; the target is relative,
    // so a star at 180 degrees goes to 360.
    seq->join(tw.rotate(*star, star->rotation() + 180.f, 0.4));
    seq->append(tw.scale(*star, 1.f, 0.2));
    seq->append(tw.shake(*star, 0.3, 15.f, 25, 0.f, true, engine().random()));
}

}  // namespace qm
