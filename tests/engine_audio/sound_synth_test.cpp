/*
 * Judges generated sounds by measuring their samples, with no audio device involved. Length, peak
 * and mean energy are read straight from the buffers, while pitch is estimated by counting sign
 * changes and dividing by the time they span. Generators that take a seed are also run twice, to
 * show that the seed alone decides the result.
 */
#include "engine/audio/sound_synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace qm {
namespace {

using Samples = SoundSynth::Samples;

// Zero counts as positive, so a wave that touches zero from above and rises again adds nothing.
// The end is clamped to the buffer, which lets the default mean "to the end", and a span of fewer
// than two samples gives 0.
std::size_t zeroCrossings(const Samples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    std::size_t count = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0.f) != (s[i] < 0.f)) ++count;
    }
    return count;
}

// The frequency a zero-crossing count implies over a span of samples.
float dominantFrequency(const Samples& s, std::size_t from, std::size_t to) {
    // The span must lie inside the buffer: zeroCrossings clamps its end, but this length does not,
    // so a span that runs past the end would read too low.
    const float seconds = static_cast<float>(to - from) / SoundSynth::kSampleRate;
    // Each cycle crosses zero twice, so 880 crossings in one second mean 440 Hz.
    return static_cast<float>(zeroCrossings(s, from, to)) / 2.f / seconds;
}

TEST(SoundSynth, GeneratorsHaveTheRequestedLength) {
    struct Case {
        std::string name;
        std::function<Samples()> make;
        std::size_t frames;
    };
    // Expected lengths are seconds times 44100, such as 0.25 s for 11025 samples and 0.07 + 0.4 s
    // for the coin's 20727. A negative or NaN duration has to give an empty buffer.
    const std::vector<Case> cases = {
        {"silence", [] { return SoundSynth::silence(0.25f); }, 11025},
        {"sine", [] { return SoundSynth::tone(SoundSynth::Waveform::Sine, 440.f, 0.5f); }, 22050},
        {"square", [] { return SoundSynth::tone(SoundSynth::Waveform::Square, 220.f, 1.f); },
         44100},
        {"pluck", [] { return SoundSynth::pluck(261.63f, 0.6f); }, 26460},
        {"noise", [] { return SoundSynth::noiseBurst(0.1f, 3000.f, 0.03f, 7); }, 4410},
        {"applause", [] { return SoundSynth::applause(2.f, 80.f, 3); }, 88200},
        {"applause loop", [] { return SoundSynth::applauseLoop(1.5f, 80.f, 3); }, 66150},
        {"chord",
         [] {
             return SoundSynth::chord({261.63f, 329.63f, 392.f}, 0.8f);
         },
         35280},
        // Three notes 0.1 s apart, each 0.4 s: the last ends at 0.6 s.
        {"arpeggio",
         [] {
             return SoundSynth::arpeggio({523.25f, 659.25f, 783.99f}, 0.1f, 0.4f);
         },
         26460},
        {"click", [] { return SoundSynth::click(0.02f); }, 882},
        // The second partial starts at 0.07 s and rings 0.4 s.
        {"coin", [] { return SoundSynth::coin(); }, 20727},
        {"whoosh", [] { return SoundSynth::whoosh(0.35f, 400.f, 4000.f, 9); }, 15435},
        {"negative", [] { return SoundSynth::tone(SoundSynth::Waveform::Sine, 440.f, -1.f); }, 0},
        {"nan", [] { return SoundSynth::silence(std::nanf("")); }, 0},
    };
    for (const Case& c : cases) {
        Samples s = c.make();
        EXPECT_EQ(s.size(), c.frames) << c.name;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v)) << c.name;
            ASSERT_LE(std::abs(v), 1.f) << c.name;
        }
        // A buffer of the right length could still be almost mute, so a minimum peak is required
        // wherever sound is expected.
        if (c.frames > 0 && c.name != "silence") {
            EXPECT_GT(SoundSynth::peak(s), 0.05f) << c.name;
        }
    }
}

TEST(SoundSynth, ToneFrequencyMatchesItsZeroCrossings) {
    for (auto wave : {SoundSynth::Waveform::Sine, SoundSynth::Waveform::Triangle,
                      SoundSynth::Waveform::Square}) {
        for (float f : {220.f, 440.f, 1000.f, 2637.f}) {
            // The zero envelope leaves the ends unfaded. Over one second, the 2 Hz tolerance
            // allows about four miscounted crossings.
            Samples s = SoundSynth::tone(wave, f, 1.f, {0.f, 0.f});
            EXPECT_NEAR(dominantFrequency(s, 0, s.size()), f, 2.f)
                << "wave " << static_cast<int>(wave) << " at " << f;
        }
    }
}

TEST(SoundSynth, PluckedNoteSoundsAtItsFundamental) {
    // DO..LA of the letter notes.
    for (int midi : {60, 62, 64, 65, 67, 69}) {
        const float f = SoundSynth::noteFrequency(midi);
        Samples s = SoundSynth::pluck(f, 0.5f);
        // Skip the soft attack; measure while the note is still loud.
        EXPECT_NEAR(dominantFrequency(s, 441, 8820), f, f * 0.03f) << midi;
    }
    EXPECT_FLOAT_EQ(SoundSynth::noteFrequency(69), 440.f);
    // Note 60 is nine semitones below 69: 440 * 2^(-9/12) is about 261.63.
    EXPECT_NEAR(SoundSynth::noteFrequency(60), 261.63f, 0.01f);
}

TEST(SoundSynth, PluckDecaysAndEnvelopeFadesBothEnds) {
    Samples note = SoundSynth::pluck(440.f, 1.f, 0.2f);
    // Compares the span from 0.01 to 0.1 s with the last 0.1 s of the one-second note.
    const float early = SoundSynth::peak(Samples(note.begin() + 441, note.begin() + 4410));
    const float late = SoundSynth::peak(Samples(note.end() - 4410, note.end()));
    EXPECT_GT(early, 20.f * late);

    Samples tone = SoundSynth::tone(SoundSynth::Waveform::Square, 440.f, 0.5f, {0.05f, 0.1f});
    EXPECT_FLOAT_EQ(tone.front(), 0.f);
    EXPECT_FLOAT_EQ(tone.back(), 0.f);
    // A full-scale square wave has magnitude 1 throughout, so the absolute value shows the
    // envelope itself. The 0.05 s attack is 2205 samples, so sample 1102 sits near 0.5, and sample
    // 11025, at 0.25 s, lies between the two fades.
    EXPECT_LT(std::abs(tone[1102]), 0.6f);  // half-way up the attack
    EXPECT_FLOAT_EQ(std::abs(tone[11025]), 1.f);
}

TEST(SoundSynth, NormalizeSetsThePeakAndMixingGrowsToTheLongest) {
    Samples quiet =
        SoundSynth::tone(SoundSynth::Waveform::Sine, 440.f, 0.2f, SoundSynth::Envelope{}, 0.1f);
    Samples loud = SoundSynth::applause(0.5f, 60.f, 1);
    SoundSynth::normalize(quiet, 0.7f);
    SoundSynth::normalize(loud, 0.7f);
    EXPECT_NEAR(SoundSynth::peak(quiet), 0.7f, 1e-5f);
    EXPECT_NEAR(SoundSynth::peak(loud), 0.7f, 1e-5f);

    Samples silent = SoundSynth::silence(0.1f);
    // Silence has a peak of 0, so there is no factor that could raise it to 0.8; the buffer has to
    // stay silent.
    SoundSynth::normalize(silent, 0.8f);
    EXPECT_EQ(SoundSynth::peak(silent), 0.f);

    Samples a(100, 0.25f);
    Samples b(50, 0.5f);
    Samples mixed = SoundSynth::mix({a, b});
    ASSERT_EQ(mixed.size(), 100u);
    // Where both buffers overlap they add up, 0.25 + 0.5; past the 50 samples of b only a is left.
    EXPECT_FLOAT_EQ(mixed[10], 0.75f);
    EXPECT_FLOAT_EQ(mixed[80], 0.25f);

    Samples target;
    // Mixes at 1 s with gain 2: the empty target grows to 44100 + 50 samples, the gap before the
    // sound is zero, and 0.5 becomes 1.
    SoundSynth::mixInto(target, b, 1.f, 2.f);
    ASSERT_EQ(target.size(), 44100u + 50u);
    EXPECT_FLOAT_EQ(target[44099], 0.f);
    EXPECT_FLOAT_EQ(target[44100], 1.f);

    EXPECT_EQ(SoundSynth::concat({a, b}).size(), 150u);
}

TEST(SoundSynth, SameSeedSameSoundOtherSeedOtherSound) {
    const std::vector<std::pair<std::string, std::function<Samples(uint32_t)>>> makers = {
        {"noise", [](uint32_t s) { return SoundSynth::noiseBurst(0.2f, 2000.f, 0.05f, s); }},
        {"applause", [](uint32_t s) { return SoundSynth::applause(1.f, 100.f, s); }},
        {"applause loop", [](uint32_t s) { return SoundSynth::applauseLoop(1.f, 100.f, s); }},
        {"whoosh", [](uint32_t s) { return SoundSynth::whoosh(0.3f, 300.f, 5000.f, s); }},
    };
    for (const auto& [name, make] : makers) {
        // Exact equality on two calls in a row also rules out random state carried over from one
        // call to the next.
        EXPECT_EQ(make(42), make(42)) << name;
        EXPECT_NE(make(42), make(43)) << name;
    }
}

TEST(SoundSynth, ApplauseSwellsAndFadesWhileTheLoopStaysEven) {
    const float seconds = 4.f;
    // Mean square over a span, so spans of different lengths can be compared. The span must not be
    // empty, because its length is the divisor.
    auto energy = [](const Samples& s, float from, float to) {
        double sum = 0;
        std::size_t a = SoundSynth::frames(from), b = SoundSynth::frames(to);
        for (std::size_t i = a; i < b; ++i) sum += s[i] * s[i];
        return sum / static_cast<double>(b - a);
    };
    Samples once = SoundSynth::applause(seconds, 150.f, 5);
    EXPECT_LT(energy(once, 0.f, 0.1f), energy(once, 1.f, 2.f) * 0.5);
    EXPECT_LT(energy(once, 3.8f, 4.f), energy(once, 1.f, 2.f) * 0.5);

    Samples loop = SoundSynth::applauseLoop(seconds, 150.f, 5);
    // The loop's end runs into its own start when repeated, so both edges must keep over 40% of
    // the middle's energy, where the single applause had to fall below half.
    EXPECT_GT(energy(loop, 0.f, 0.2f), energy(loop, 1.f, 2.f) * 0.4);
    EXPECT_GT(energy(loop, 3.8f, 4.f), energy(loop, 1.f, 2.f) * 0.4);
}

TEST(SoundSynth, WhooshSweepsUpward) {
    Samples s = SoundSynth::whoosh(1.f, 300.f, 6000.f, 11);
    // Band-passed noise crosses zero about twice per cycle of its centre frequency.
    const float start = dominantFrequency(s, 4410, 13230);
    // The two spans are centred at 0.2 s and 0.8 s. The sweep covers a factor of 20 in all, so
    // more than a threefold rise is expected even between these inner points.
    const float end = dominantFrequency(s, 30870, 39690);
    EXPECT_GT(end, start * 3.f);
}

}  // namespace
}  // namespace qm
