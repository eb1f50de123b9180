#include "engine/audio/sound_source.hpp"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio.hpp"

namespace qm {
namespace {

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * static_cast<float>(MIX_MAX_VOLUME)));
}

// Which play last took each mixer channel, so a source whose sound ended never stops or
// changes a later sound that reuses its channel (even one of the same clip).
std::vector<uint64_t>& channelOwners() {
    static std::vector<uint64_t> owners;
    return owners;
}

uint64_t nextPlayId() {
    static uint64_t id = 0;
    return ++id;
}

int freeChannel() {
    int count = Mix_AllocateChannels(-1);
    for (int i = 0; i < count; ++i) {
        if (Mix_Playing(i) == 0) return i;
    }
    return -1;
}

}  // namespace

SoundSource::SoundSource(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}

SoundSource::~SoundSource() {
    stop();
}

SoundSource::SoundSource(SoundSource&& other) noexcept
    : clip_(std::move(other.clip_)),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      channel_(std::exchange(other.channel_, -1)),
      playId_(std::exchange(other.playId_, 0)),
      generation_(other.generation_) {}

SoundSource& SoundSource::operator=(SoundSource&& other) noexcept {
    if (this != &other) {
        stop();
        clip_ = std::move(other.clip_);
        volume_ = other.volume_;
        pitch_ = other.pitch_;
        loop_ = other.loop_;
        channel_ = std::exchange(other.channel_, -1);
        playId_ = std::exchange(other.playId_, 0);
        generation_ = other.generation_;
    }
    return *this;
}

void SoundSource::setClip(std::shared_ptr<AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
}

void SoundSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    if (ownsChannel()) Mix_Volume(channel_, mixerVolume(volume_));
}

void SoundSource::setPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 8.f) : 1.f;
}

// The channel is still ours only while the mixer is the one we started on and the channel has
// not been taken over by another sound since ours ended.
bool SoundSource::ownsChannel() const {
    if (channel_ < 0 || playId_ == 0 || Audio::current() == nullptr) return false;
    if (generation_ != Audio::generation()) return false;
    const auto& owners = channelOwners();
    return static_cast<std::size_t>(channel_) < owners.size() && owners[channel_] == playId_;
}

void SoundSource::play() {
    stop();
    if (!clip_ || Audio::current() == nullptr) return;
    Mix_Chunk* chunk = clip_->chunkFor(pitch_);
    if (chunk == nullptr) return;
    int channel = freeChannel();
    if (channel < 0) return;  // every channel busy: this sound is dropped
    // Volume first, so the first mixed buffer is already at the right level.
    Mix_Volume(channel, mixerVolume(volume_));
    if (Mix_PlayChannel(channel, chunk, loop_ ? -1 : 0) < 0) return;
    auto& owners = channelOwners();
    if (owners.size() <= static_cast<std::size_t>(channel)) owners.resize(channel + 1, 0);
    channel_ = channel;
    playId_ = nextPlayId();
    owners[channel] = playId_;
    generation_ = Audio::generation();
}

void SoundSource::stop() {
    if (ownsChannel()) Mix_HaltChannel(channel_);
    channel_ = -1;
    playId_ = 0;
}

bool SoundSource::isPlaying() const {
    return ownsChannel() && Mix_Playing(channel_) != 0;
}

}  // namespace qm
