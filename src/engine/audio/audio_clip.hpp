#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace qm {

// A sound: samples in [-1, 1] at 44100 Hz, interleaved when there is more than one channel.
// Generated clips are mono; a file keeps the channels it decodes to. For each pitch it is played
// at, the clip keeps a ready-to-mix copy in the device's format, built on first use.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    // An empty clip: plays nothing.
    AudioClip() = default;
    explicit AudioClip(std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // WAV or OGG. A missing or broken file logs one warning naming it and gives an empty clip.
    // While no device is open the file is read now and decoded once one is.
    static std::shared_ptr<AudioClip> load(const std::string& path);
    // Mono samples at 44100 Hz.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples,
                                                  std::string name = "generated");

    const std::string& name() const { return name_; }
    // True when there is nothing to play (also for a file not yet decoded).
    bool empty() const { return samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    float seconds() const { return static_cast<float>(frameCount()) / kSampleRate; }

    // The sound ready for the open device at this pitch, or null when the device is closed or
    // there is nothing to play. Cached per pitch; the pointer stays valid while the clip lives
    // and the device stays open.
    Mix_Chunk* chunkFor(float pitch);
    std::size_t cachedChunkCount() const { return chunks_.size(); }

    // Linear-interpolation resampling: pitch 2 plays twice as fast, so the result is half as
    // long; pitch 0.5 doubles it. Pitches at or below zero give an empty result.
    static std::vector<float> resample(const std::vector<float>& samples, int channels,
                                       float pitch);

  private:
    struct Chunk;

    void decodePending();
    void dropChunks();

    std::string name_ = "empty";
    std::vector<float> samples_;
    int channels_ = 1;
    std::vector<uint8_t> pendingFile_;  // file bytes waiting for a device to decode them
    std::map<int, std::unique_ptr<Chunk>> chunks_;  // by pitch in thousandths
    uint32_t chunkGeneration_ = 0;
};

}  // namespace qm
