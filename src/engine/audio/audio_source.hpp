#pragma once
#include <string>

#include "engine/audio/sound_source.hpp"
#include "engine/scene/component.hpp"

namespace qm {

// A sound placed in a scene: a clip by name (see SoundLibrary) with volume, pitch and loop.
// Game code decides whether sounds are on before calling play().
class AudioSource : public Component {
  public:
    const char* typeName() const override { return "AudioSource"; }
    void readFields(FieldReader& f) override;
    void awake() override;
    void onDestroy() override { source_.stop(); }

    void play();
    void stop() { source_.stop(); }
    bool isPlaying() const { return source_.isPlaying(); }
    void setPitch(float pitch) { source_.setPitch(pitch); }
    float pitch() const { return source_.pitch(); }
    void setVolume(float v) { source_.setVolume(v); }
    SoundSource& source() { return source_; }
    const std::string& clipName() const { return clip_; }
    // How often play() was called (tests check which sounds a flow played).
    int playCount() const { return plays_; }

  private:
    std::string clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    SoundSource source_;
    int plays_ = 0;
};

}  // namespace qm
