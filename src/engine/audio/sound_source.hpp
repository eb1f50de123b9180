#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"

namespace qm {

// Plays one clip at a volume and pitch, on one mixer channel at a time. Starting it again stops
// the sound first, so a source never overlaps itself. With no open device every call is a no-op.
class SoundSource {
  public:
    SoundSource() = default;
    explicit SoundSource(std::shared_ptr<AudioClip> clip);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;
    SoundSource(SoundSource&& other) noexcept;
    SoundSource& operator=(SoundSource&& other) noexcept;

    // Stops the current sound before switching.
    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    // 0..1 (clamped); applies at once, also to a sound that is playing.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // 1 is normal; 2 an octave up and twice as fast. Takes effect at the next play().
    // Clamped to 0.05..8.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }
    // Repeats until stopped; takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    void play();
    void stop();
    bool isPlaying() const;

  private:
    bool ownsChannel() const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    int channel_ = -1;
    uint64_t playId_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace qm
