#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// Small generators for the game's sounds, all mono at 44100 Hz with samples in [-1, 1].
// Everything random takes a seed and gives the same samples for the same seed on every machine.
class SoundSynth {
  public:
    using Samples = std::vector<float>;
    static constexpr int kSampleRate = 44100;

    enum class Waveform { Sine, Triangle, Square };

    // Linear fade in over `attack` seconds and out over the last `release` seconds.
    struct Envelope {
        float attack = 0.005f;
        float release = 0.05f;
    };

    static std::size_t frames(float seconds);
    static Samples silence(float seconds);
    // Frequency of a note in equal temperament, A4 (MIDI 69) = 440 Hz.
    static float noteFrequency(int midiNote);

    // With the default envelope and full amplitude.
    static Samples tone(Waveform wave, float frequency, float seconds);
    static Samples tone(Waveform wave, float frequency, float seconds, Envelope envelope,
                        float amplitude = 1.f);
    // A struck string: a few harmonics, the higher ones dying faster, over an exponential decay
    // whose time constant is `decay` seconds.
    static Samples pluck(float frequency, float seconds, float decay = 0.35f);
    // White noise through a one-pole low-pass at `cutoff` Hz, decaying exponentially with time
    // constant `decay`.
    static Samples noiseBurst(float seconds, float cutoff, float decay, uint32_t seed);
    // Many short band-limited claps at random moments; `clapsPerSecond` sets the crowd size.
    // The claps swell in over the first tenth and thin out over the last quarter.
    static Samples applause(float seconds, float clapsPerSecond, uint32_t seed);
    // Like applause, but even throughout and with the same density at both ends, so that it
    // loops without a seam.
    static Samples applauseLoop(float seconds, float clapsPerSecond, uint32_t seed);
    // Plucked notes struck together.
    static Samples chord(const std::vector<float>& frequencies, float seconds, float decay = 0.5f);
    // Plucked notes one after another, `step` seconds apart, each ringing `noteSeconds`.
    static Samples arpeggio(const std::vector<float>& frequencies, float step, float noteSeconds,
                            float decay = 0.25f);
    // A very short tick: a fast-decaying high tone with a touch of noise.
    static Samples click(float seconds = 0.02f, float frequency = 2200.f);
    // Two quick high partials, the second higher and ringing longer.
    static Samples coin(float first = 987.77f, float second = 1318.51f);
    // Noise through a band-pass whose centre sweeps from `fromHz` to `toHz`, swelling and fading.
    static Samples whoosh(float seconds, float fromHz, float toHz, uint32_t seed);

    // Adds `source` times `gain` into `target` starting `offsetSeconds` in, growing `target` as
    // needed.
    static void mixInto(Samples& target, const Samples& source, float offsetSeconds = 0.f,
                        float gain = 1.f);
    // Sums several sounds that start together.
    static Samples mix(const std::vector<Samples>& sounds);
    // One after another.
    static Samples concat(const std::vector<Samples>& sounds);
    static float peak(const Samples& samples);
    // Scales so the loudest sample is `target` (a silent sound stays silent).
    static void normalize(Samples& samples, float target = 0.8f);
};

}  // namespace qm
