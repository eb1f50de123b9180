/*
 * Opens and closes the process-wide SDL_mixer device and records who owns it, which format it
 * accepted and a generation number. That record is one static shared by all Audio objects, while
 * `open_` tells an object whether it is the owner. Clips read the record through current(),
 * format() and generation().
 */
#include "engine/audio/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "engine/log/log.hpp"

namespace qm {
namespace {

struct MixerState {
    Audio* owner = nullptr;
    Audio::Format format;
    uint32_t generation = 0;
};

MixerState& mixer() {
    static MixerState s;
    return s;
}

}  // namespace

Audio::~Audio() {
    close();
}

bool Audio::open() {
    MixerState& m = mixer();
    if (open_) return true;
    if (m.owner != nullptr) {
        Log::warn("Audio: the sound device is already open elsewhere; this one stays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("Audio: no sound device, playing silently (") + SDL_GetError() + ")");
        return false;
    }
    // OGG support is optional; WAV always works.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, 1024) != 0) {
        Log::warn(std::string("Audio: no sound device, playing silently (") + Mix_GetError() + ")");
        // Undoes the steps above in reverse, leaving nothing initialised, so open() can be tried
        // again later.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    int frequency = 0;
    Uint16 sampleFormat = 0;
    int channels = 0;
    // The device may have settled on other values than those requested, so the format is read
    // back.
    Mix_QuerySpec(&frequency, &sampleFormat, &channels);
    m.format = Format{frequency, sampleFormat, channels};
    m.owner = this;
    ++m.generation;
    open_ = true;
    return true;
}

void Audio::close() {
    // Also keeps an object whose open() was refused from shutting down the owner's device when it
    // is destroyed.
    if (!open_) return;
    MixerState& m = mixer();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.owner = nullptr;
    m.format = Format{};
    // A new generation also for closing: sounds built for this device must not reach the next.
    ++m.generation;
    open_ = false;
}

bool Audio::isOpen() const {
    return open_;
}

void Audio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

Audio* Audio::current() {
    return mixer().owner;
}

Audio::Format Audio::format() {
    return mixer().format;
}

uint32_t Audio::generation() {
    return mixer().generation;
}

}  // namespace qm
