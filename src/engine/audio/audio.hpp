#pragma once
#include <cstdint>

namespace qm {

// The sound device. SDL_mixer is process-wide, so at most one Audio is open at a time; sound
// sources play through whichever one is open. When no device can be had the game stays silent:
// open() logs one warning and every play is a no-op.
class Audio {
  public:
    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;  // stereo
    static constexpr int kMixChannels = 32;    // sounds that can overlap

    // What the device actually accepted; clips are converted to this.
    struct Format {
        int frequency = 0;
        uint16_t sampleFormat = 0;  // an SDL AUDIO_* value
        int channels = 0;
    };

    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Returns true when the device is open (also when it already was).
    bool open();
    // Stops every sound and releases the device. Safe to call when closed.
    void close();
    bool isOpen() const;

    // Halts every channel.
    void stopAll();

    // The open device, or null when sound is off.
    static Audio* current();
    static Format format();
    // Changes each time a device is opened, so cached sounds built for an earlier one are
    // rebuilt instead of handed to the new mixer.
    static uint32_t generation();

  private:
    bool open_ = false;
};

}  // namespace qm
