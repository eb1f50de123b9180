#pragma once
#include <string>
#include <vector>

#include "engine/audio/sound_synth.hpp"

namespace qm {

// The play screen's sounds, made in code and registered under "synth:<name>" so scene files
// can name them: letter, do, re, mi, fa, sol, la, correct, applause, applauseLoop, fanfare,
// coin, shuffle, hint, wrong. Cheap to call again: clips already registered are kept.
void registerGameSounds();

// The names registerGameSounds registers, without the "synth:" prefix.
const std::vector<std::string>& gameSoundNames();

// The samples of one of those sounds (empty for an unknown name); the same on every call.
SoundSynth::Samples makeGameSound(const std::string& name);

}  // namespace qm
