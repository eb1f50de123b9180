/*
 * Generates mono float buffers at 44100 Hz: oscillators or seeded noise fill a buffer, a decay or
 * fade shapes it, and the combining methods sum or join the results. Lengths in seconds become
 * sample counts through frames(), so a zero, negative or non-finite duration gives an empty sound
 * rather than an error. pluck() supplies the notes that chord() and arpeggio() place with
 * mixInto(), and both applause methods share crowd(). No state outlives a call: noise gets a fresh
 * generator each time, so the order of random draws decides the samples.
 */
#include "engine/audio/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace qm {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);

// mt19937 is specified bit for bit; the standard distributions are not, so we scale by hand.
class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // Keeps the top 24 bits and divides by 2^24 = 16777216. A float holds 24-bit integers exactly,
    // so nothing rounds up and the result stays below 1.
    float unit() { return static_cast<float>(engine_() >> 8) * (1.f / 16777216.f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    float signedUnit() { return unit() * 2.f - 1.f; }

  private:
    std::mt19937 engine_;
};

// Band-pass (constant peak gain) biquad; the centre can move per sample.
class BandPass {
  public:
    void tune(float centre, float q) {
        // The clamp holds the centre between 20 Hz and 19845 Hz, below the 22050 Hz limit of the
        // sample rate. Only the coefficients change here; the sample history stays, so the centre
        // can move in mid-sound without a restart.
        double w0 = 2.0 * kPi * std::clamp(centre, 20.f, kRate * 0.45f) / kRate;
        double alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w0) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    float step(float x) {
        // There is no x1_ term because that coefficient is zero for this filter; x1_ is kept only
        // to become x2_ on the next step.
        double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

  private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Keeps sums of overlapping sounds from clipping without touching quieter ones.
void limit(SoundSynth::Samples& s) {
    if (SoundSynth::peak(s) > 1.f) SoundSynth::normalize(s, 1.f);
}

// A short fade at both ends so a sound never starts or stops with a click.
void softEdges(SoundSynth::Samples& s, float attack, float release) {
    const std::size_t n = s.size();
    // Each ramp is cut to the sound's length. In a very short sound the two overlap and their
    // gains multiply.
    const std::size_t in = std::min(n, SoundSynth::frames(attack));
    const std::size_t out = std::min(n, SoundSynth::frames(release));
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) {
        s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

// One hand clap: a burst of band-limited noise, a sharp attack and a quick decay.
SoundSynth::Samples clap(Random& random) {
    // Length, centre and width are drawn before the noise; reordering these draws changes every
    // clap made from a given seed.
    const float seconds = random.range(0.012f, 0.035f);
    const float centre = random.range(700.f, 2600.f);
    SoundSynth::Samples s(SoundSynth::frames(seconds));
    BandPass filter;
    filter.tune(centre, random.range(0.8f, 2.0f));
    // A quarter of the length as time constant leaves about e^-4, or 2 %, at the end, which
    // softEdges() then takes to zero.
    const float decay = seconds / 4.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        s[i] = filter.step(random.signedUnit()) * std::exp(-t / decay);
    }
    softEdges(s, 0.0008f, 0.002f);
    return s;
}

SoundSynth::Samples crowd(float seconds, float clapsPerSecond, uint32_t seed, bool loop) {
    SoundSynth::Samples out(SoundSynth::frames(seconds), 0.f);
    // Written as a negated comparison so that a NaN rate also returns silence.
    if (out.empty() || !(clapsPerSecond > 0.f)) return out;
    Random random(seed);
    // The number of claps is fixed up front and only their moments are random: 2 seconds at 30 per
    // second gives 60.
    const auto count = static_cast<std::size_t>(std::lround(seconds * clapsPerSecond));
    for (std::size_t k = 0; k < count; ++k) {
        float at = random.range(0.f, seconds);
        float gain = random.range(0.3f, 1.f);
        if (!loop) {
            // Swell in, then thin out towards the end.
            float x = at / seconds;
            // For example, a clap 5 % of the way in gets half its gain, and one at 90 % gets 0.1 /
            // 0.25 = 0.4 of it.
            if (x < 0.1f) gain *= x / 0.1f;
            if (x > 0.75f) gain *= (1.f - x) / 0.25f;
        }
        SoundSynth::Samples c = clap(random);
        // A moment close to the end can round to out.size(), so the start is held to the last
        // valid index.
        const std::size_t start = std::min(out.size() - 1, SoundSynth::frames(at));
        for (std::size_t i = 0; i < c.size(); ++i) {
            std::size_t j = start + i;
            if (j >= out.size()) {
                if (!loop) break;
                j %= out.size();  // the tail continues at the start, so the loop has no seam
            }
            out[j] += c[i] * gain;
        }
    }
    // Many claps can pile up on one sample, so the finished sum is scaled to a peak of 0.8
    // whatever the density.
    SoundSynth::normalize(out, 0.8f);
    return out;
}

}  // namespace

std::size_t SoundSynth::frames(float seconds) {
    // Stops NaN, infinity and negative values before the cast to an unsigned size. Otherwise 0.5
    // seconds gives 22050 frames.
    if (!std::isfinite(seconds) || seconds <= 0.f) return 0;
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * kSampleRate));
}

SoundSynth::Samples SoundSynth::silence(float seconds) {
    return Samples(frames(seconds), 0.f);
}

float SoundSynth::noteFrequency(int midiNote) {
    // Twelve semitones double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
    return 440.f * std::pow(2.f, static_cast<float>(midiNote - 69) / 12.f);
}

SoundSynth::Samples SoundSynth::tone(Waveform wave, float frequency, float seconds) {
    return tone(wave, frequency, seconds, Envelope{});
}

SoundSynth::Samples SoundSynth::tone(Waveform wave, float frequency, float seconds,
                                     Envelope envelope, float amplitude) {
    Samples s(frames(seconds));
    const std::size_t n = s.size();
    // Phase counts cycles rather than radians, so each waveform below is a function of a value
    // from 0 to 1.
    const double step = static_cast<double>(frequency) / kSampleRate;
    const float attackFrames = std::max(0.f, envelope.attack) * kRate;
    const float releaseFrames = std::max(0.f, envelope.release) * kRate;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        float value = 0.f;
        switch (wave) {
            case Waveform::Sine:
                value = static_cast<float>(std::sin(2.0 * kPi * phase));
                break;
            // The three pieces meet at the peaks: phase 0.25 gives 1, 0.5 gives 0 and 0.75 gives
            // -1.
            case Waveform::Triangle:
                // Starts at zero going up, like the sine, so both cross zero at the same places.
                value = static_cast<float>(
                    phase < 0.25 ? 4.0 * phase
                                 : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0));
                break;
            case Waveform::Square:
                value = phase < 0.5 ? 1.f : -1.f;
                break;
        }
        float gain = 1.f;
        const auto fi = static_cast<float>(i);
        if (attackFrames > 0.f && fi < attackFrames) gain *= fi / attackFrames;
        // Counts the samples after this one, so the last sample gets gain 0. If the tone is
        // shorter than attack plus release, both gains apply where they overlap.
        const auto left = static_cast<float>(n - 1 - i);
        if (releaseFrames > 0.f && left < releaseFrames) gain *= left / releaseFrames;
        s[i] = value * gain * amplitude;
        phase += step;
        // Wrapping each step keeps the phase small, so precision does not fall off in long tones.
        phase -= std::floor(phase);
    }
    return s;
}

SoundSynth::Samples SoundSynth::pluck(float frequency, float seconds, float decay) {
    Samples s(frames(seconds), 0.f);
    // A little stiffness sharpens the upper harmonics, as on a real string.
    constexpr float kStiffness = 0.0004f;
    constexpr int kHarmonics = 6;
    float total = 0.f;
    for (int k = 1; k <= kHarmonics; ++k) {
        const auto kf = static_cast<float>(k);
        const float f = kf * frequency * std::sqrt(1.f + kStiffness * kf * kf);
        // Partials rise with k, so once one is too high for the sample rate the rest are as well.
        // If even the first is, total stays 0 and the sound is silent.
        if (f >= kRate * 0.45f) break;
        const float amplitude = 1.f / std::pow(kf, 1.4f);
        // The first harmonic keeps the full decay time; the sixth gets decay / 4.5. The floor
        // prevents a division by zero.
        const float tau = std::max(1e-4f, decay) / (1.f + 0.7f * (kf - 1.f));
        total += amplitude;
        const double step = 2.0 * kPi * f / kRate;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            s[i] += amplitude * static_cast<float>(std::sin(step * static_cast<double>(i))) *
                    std::exp(-t / tau);
        }
    }
    if (total > 0.f) {
        // Dividing by the summed amplitudes keeps the result within [-1, 1] even if all harmonics
        // peak together.
        for (float& v : s) v /= total;
    }
    softEdges(s, 0.002f, 0.01f);
    return s;
}

SoundSynth::Samples SoundSynth::noiseBurst(float seconds, float cutoff, float decay,
                                           uint32_t seed) {
    Samples s(frames(seconds));
    Random random(seed);
    // The share of the gap to the new noise value that y closes per sample. A higher cutoff brings
    // it nearer to 1, letting more treble through.
    const float a = 1.f - std::exp(-2.f * static_cast<float>(kPi) * std::max(1.f, cutoff) / kRate);
    const float tau = std::max(1e-4f, decay);
    float y = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        y += a * (random.signedUnit() - y);
        s[i] = y * std::exp(-(static_cast<float>(i) / kRate) / tau);
    }
    softEdges(s, 0.001f, 0.003f);
    limit(s);
    return s;
}

SoundSynth::Samples SoundSynth::applause(float seconds, float clapsPerSecond, uint32_t seed) {
    return crowd(seconds, clapsPerSecond, seed, false);
}

SoundSynth::Samples SoundSynth::applauseLoop(float seconds, float clapsPerSecond, uint32_t seed) {
    return crowd(seconds, clapsPerSecond, seed, true);
}

SoundSynth::Samples SoundSynth::chord(const std::vector<float>& frequencies, float seconds,
                                      float decay) {
    Samples out = silence(seconds);
    if (frequencies.empty()) return out;
    // Equal shares adding up to 1 keep the notes within full scale together.
    const float gain = 1.f / static_cast<float>(frequencies.size());
    for (float f : frequencies) mixInto(out, pluck(f, seconds, decay), 0.f, gain);
    limit(out);
    return out;
}

SoundSynth::Samples SoundSynth::arpeggio(const std::vector<float>& frequencies, float step,
                                         float noteSeconds, float decay) {
    Samples out;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // The buffer grows with each note: three notes of 0.5 s, 0.1 s apart, give 0.7 s.
        mixInto(out, pluck(frequencies[i], noteSeconds, decay),
                static_cast<float>(i) * std::max(0.f, step), 0.7f);
    }
    // Ringing notes overlap at 0.7 gain each and can exceed 1, so the whole phrase is scaled down
    // if needed.
    limit(out);
    return out;
}

SoundSynth::Samples SoundSynth::click(float seconds, float frequency) {
    Samples s(frames(seconds));
    // The fixed seed makes clicks with the same arguments identical.
    Random random(1);
    const double step = 2.0 * kPi * frequency / kRate;
    // With the default 0.02 s this is 4 ms, and the noise below fades faster still.
    const float tau = std::max(1e-4f, seconds / 5.f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float body = 0.75f * static_cast<float>(std::sin(step * static_cast<double>(i)));
        const float snap = 0.25f * random.signedUnit() * std::exp(-t / (tau * 0.3f));
        s[i] = (body + snap) * std::exp(-t / tau);
    }
    softEdges(s, 0.0005f, 0.002f);
    return s;
}

SoundSynth::Samples SoundSynth::coin(float first, float second) {
    auto partial = [](float f, float seconds, float decay) {
        Samples s(frames(seconds));
        const double step = 2.0 * kPi * f / kRate;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const auto x = step * static_cast<double>(i);
            s[i] = static_cast<float>(std::sin(x) + 0.2 * std::sin(2.0 * x)) / 1.2f *
                   std::exp(-t / decay);
        }
        softEdges(s, 0.001f, 0.01f);
        return s;
    };
    Samples out = partial(first, 0.09f, 0.05f);
    // The second partial enters at 0.07 s while the first lasts until 0.09 s, so they overlap for
    // 20 ms and the sound runs 0.47 s.
    mixInto(out, partial(second, 0.4f, 0.12f), 0.07f, 1.f);
    for (float& v : out) v *= 0.8f;
    limit(out);
    return out;
}

SoundSynth::Samples SoundSynth::whoosh(float seconds, float fromHz, float toHz, uint32_t seed) {
    Samples s(frames(seconds));
    if (s.empty()) return s;
    Random random(seed);
    BandPass filter;
    // Both ends need to be above zero, since the sweep divides by one and raises their ratio to a
    // power.
    const float from = std::max(20.f, fromHz);
    const float to = std::max(20.f, toHz);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(s.size());
        // Exponential sweep sounds even to the ear.
        filter.tune(from * std::pow(to / from, x), 1.5f);
        // Squared below, this starts at zero and returns close to it, so no softEdges() call is
        // needed.
        const float swell = static_cast<float>(std::sin(kPi * x));
        s[i] = filter.step(random.signedUnit()) * swell * swell;
    }
    normalize(s, 0.8f);
    return s;
}

void SoundSynth::mixInto(Samples& target, const Samples& source, float offsetSeconds, float gain) {
    const std::size_t offset = frames(offsetSeconds);
    // Only ever grows the target; a source ending inside it leaves the length alone. A negative
    // offset counts as 0.
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.f);
    for (std::size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

SoundSynth::Samples SoundSynth::mix(const std::vector<Samples>& sounds) {
    Samples out;
    // Starting from an empty buffer, the result ends up as long as the longest sound.
    for (const Samples& s : sounds) mixInto(out, s);
    return out;
}

SoundSynth::Samples SoundSynth::concat(const std::vector<Samples>& sounds) {
    Samples out;
    for (const Samples& s : sounds) out.insert(out.end(), s.begin(), s.end());
    return out;
}

float SoundSynth::peak(const Samples& samples) {
    float p = 0.f;
    for (float v : samples) p = std::max(p, std::abs(v));
    return p;
}

void SoundSynth::normalize(Samples& samples, float target) {
    const float p = peak(samples);
    // A silent or empty buffer would divide by zero, and an infinite peak would scale finite
    // samples to nothing, so both are left unchanged.
    if (!(p > 0.f) || !std::isfinite(p)) return;
    const float scale = target / p;
    for (float& v : samples) v *= scale;
}

}  // namespace qm
