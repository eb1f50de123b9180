#include "game/game_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/sound_library.hpp"

namespace qm {

namespace {

using Samples = SoundSynth::Samples;
using Wave = SoundSynth::Waveform;

constexpr double kPi = 3.14159265358979323846;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);

// Every sound is brought to the same loudness: its loudest 50 ms sits at this RMS level,
// unless that would push its peak past kPeakCap.
constexpr float kLoudness = 0.2f;
constexpr float kPeakCap = 0.9f;

float loudestWindowRms(const Samples& s) {
    if (s.empty()) return 0.f;
    const size_t window = std::min(s.size(), SoundSynth::frames(0.05f));
    const size_t hop = std::max<size_t>(1, SoundSynth::frames(0.005f));
    double best = 0.0;
    for (size_t start = 0; start + window <= s.size(); start += hop) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(s[i]) * s[i];
        best = std::max(best, sum / static_cast<double>(window));
    }
    return static_cast<float>(std::sqrt(best));
}

void level(Samples& s) {
    const float rms = loudestWindowRms(s);
    const float peak = SoundSynth::peak(s);
    if (!(rms > 0.f) || !(peak > 0.f)) return;
    const float gain = std::min(kLoudness / rms, kPeakCap / peak);
    for (float& v : s) v *= gain;
}

// A struck bell: a sine with a quieter inharmonic partial, decaying exponentially.
Samples bell(float frequency, float seconds, float decay) {
    Samples s(SoundSynth::frames(seconds));
    const double w1 = 2.0 * kPi * frequency / kRate;
    const double w2 = w1 * 2.76;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const auto x = static_cast<double>(i);
        const float body = static_cast<float>(std::sin(w1 * x));
        const float shimmer =
            0.3f * static_cast<float>(std::sin(w2 * x)) * std::exp(-t / (decay * 0.4f));
        const float attack = std::min(1.f, t / 0.002f);
        s[i] = (body + shimmer) / 1.3f * std::exp(-t / decay) * attack;
    }
    const size_t tail = std::min(s.size(), SoundSynth::frames(0.01f));
    for (size_t i = 0; i < tail; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    return s;
}

// A piano-like note: a plucked string with a soft felt knock at the start.
Samples pianoNote(int midi, uint32_t seed) {
    const float f = SoundSynth::noteFrequency(midi);
    Samples s = SoundSynth::pluck(f, 0.8f, 0.32f);
    SoundSynth::mixInto(s, SoundSynth::noiseBurst(0.012f, 2500.f, 0.003f, seed), 0.f, 0.12f);
    return s;
}

// A brass-like held note: triangle and a darkened square, with a short swell.
Samples brass(float frequency, float seconds) {
    Samples tri = SoundSynth::tone(Wave::Triangle, frequency, seconds, {0.02f, 0.08f}, 0.7f);
    Samples sq = SoundSynth::tone(Wave::Square, frequency, seconds, {0.03f, 0.08f}, 0.3f);
    // One-pole low-pass takes the buzz off the square.
    const float a = 1.f - std::exp(-2.f * static_cast<float>(kPi) * 1800.f / kRate);
    float y = 0.f;
    for (float& v : sq) {
        y += a * (v - y);
        v = y;
    }
    SoundSynth::mixInto(tri, sq);
    return tri;
}

Samples letterSound() {
    return SoundSynth::click(0.04f, 1400.f);
}

Samples correctSound() {
    // C major rising into a bright bell on top.
    const std::vector<int> notes{72, 76, 79, 84};
    Samples out;
    for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.06f * static_cast<float>(i);
        const float f = SoundSynth::noteFrequency(notes[i]);
        SoundSynth::mixInto(out, SoundSynth::pluck(f, 0.6f, 0.22f), at, 0.6f);
        SoundSynth::mixInto(out, bell(2.f * f, 0.6f, 0.18f), at, 0.25f);
    }
    return out;
}

Samples fanfare() {
    // Three quick pick-up notes, then the held major chord.
    const float g4 = SoundSynth::noteFrequency(67);
    Samples out;
    for (int i = 0; i < 3; ++i)
        SoundSynth::mixInto(out, brass(g4, 0.11f), 0.13f * static_cast<float>(i), 0.8f);
    for (int midi : {72, 76, 79})
        SoundSynth::mixInto(out, brass(SoundSynth::noteFrequency(midi), 0.95f), 0.39f, 0.45f);
    SoundSynth::mixInto(out, bell(SoundSynth::noteFrequency(84), 0.9f, 0.3f), 0.39f, 0.2f);
    return out;
}

Samples shuffleSound() {
    // A sweep with the flick of letters changing places on top.
    Samples out = SoundSynth::whoosh(0.32f, 400.f, 4000.f, 303);
    for (int i = 0; i < 4; ++i) {
        SoundSynth::mixInto(
            out, SoundSynth::noiseBurst(0.02f, 5000.f, 0.004f, 310u + static_cast<uint32_t>(i)),
            0.06f + 0.05f * static_cast<float>(i), 0.5f);
    }
    return out;
}

Samples hintSound() {
    // A quick sparkle: high bells running up an E major chord.
    const std::vector<int> notes{88, 92, 95, 100};
    Samples out;
    for (size_t i = 0; i < notes.size(); ++i)
        SoundSynth::mixInto(out, bell(SoundSynth::noteFrequency(notes[i]), 0.35f, 0.09f),
                            0.05f * static_cast<float>(i), 0.7f);
    return out;
}

Samples wrongSound() {
    // Two soft low notes falling a minor third, round rather than buzzing: "not that one",
    // never a buzzer that scolds. Each note dies away like a muted string.
    Samples out;
    const std::vector<std::pair<int, float>> notes{{55, 0.f}, {52, 0.13f}};
    for (const auto& [midi, at] : notes) {
        const float f = SoundSynth::noteFrequency(midi);
        Samples note = SoundSynth::tone(Wave::Sine, f, 0.26f, {0.012f, 0.12f}, 0.8f);
        Samples body = SoundSynth::tone(Wave::Triangle, f, 0.26f, {0.02f, 0.12f}, 0.25f);
        SoundSynth::mixInto(note, body);
        for (size_t i = 0; i < note.size(); ++i)
            note[i] *= std::exp(-static_cast<float>(i) / kRate / 0.14f);
        SoundSynth::mixInto(out, note, at);
    }
    return out;
}

}  // namespace

const std::vector<std::string>& gameSoundNames() {
    static const std::vector<std::string> names{
        "letter",   "do",           "re",      "mi",   "fa",      "sol",  "la",   "correct",
        "applause", "applauseLoop", "fanfare", "coin", "shuffle", "hint", "wrong"};
    return names;
}

SoundSynth::Samples makeGameSound(const std::string& name) {
    static const std::map<std::string, int> notes{{"do", 60}, {"re", 62},  {"mi", 64},
                                                  {"fa", 65}, {"sol", 67}, {"la", 69}};
    Samples s;
    if (name == "letter") {
        s = letterSound();
    } else if (auto n = notes.find(name); n != notes.end()) {
        s = pianoNote(n->second, 400u + static_cast<uint32_t>(n->second));
    } else if (name == "correct") {
        s = correctSound();
    } else if (name == "applause") {
        s = SoundSynth::applause(2.5f, 90.f, 101);
    } else if (name == "applauseLoop") {
        s = SoundSynth::applauseLoop(3.f, 90.f, 202);
    } else if (name == "fanfare") {
        s = fanfare();
    } else if (name == "coin") {
        s = SoundSynth::coin();
    } else if (name == "shuffle") {
        s = shuffleSound();
    } else if (name == "hint") {
        s = hintSound();
    } else if (name == "wrong") {
        s = wrongSound();
    } else {
        return s;
    }
    level(s);
    return s;
}

void registerGameSounds() {
    SoundLibrary& library = SoundLibrary::global();
    for (const std::string& name : gameSoundNames()) {
        const std::string key = "synth:" + name;
        if (library.has(key)) continue;
        library.add(key, AudioClip::fromSamples(makeGameSound(name), key));
    }
}

}  // namespace qm
