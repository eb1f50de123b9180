/*
 * Hands a scene's sound settings to the SoundSource that plays them; awake() needs the values
 * readFields() stored.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/sound_library.hpp"
#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"

namespace qm {

void AudioSource::readFields(FieldReader& f) {
    f.field("clip", clip_);
    f.field("volume", volume_);
    f.field("pitch", pitch_);
    f.field("loop", loop_);
}

void AudioSource::awake() {
    if (!clip_.empty())
        source_.setClip(SoundLibrary::global().get(clip_, engine().config().assetDir));
    source_.setVolume(volume_);
    source_.setPitch(pitch_);
    source_.setLoop(loop_);
}

void AudioSource::play() {
    // Counted before the source decides, so a play that makes no sound counts too.
    ++plays_;
    source_.play();
}

}  // namespace qm
