/*
 * Turns a sound file or generated samples into chunks the mixer can play at a given pitch. A clip
 * holds its sound as float samples at kSampleRate, and chunkFor() resamples them, converts them to
 * the device's format and caches the result by pitch. File bytes wait in `pendingFile_` until a
 * device is open, because the mixer decodes into the open device's format. The cache belongs to
 * one device generation and is emptied when that changes.
 */
#include "engine/audio/audio_clip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/audio.hpp"
#include "engine/log/log.hpp"

namespace qm {
namespace {

// Many distinct pitches (a long word climbs step by step) must not grow the cache forever.
constexpr std::size_t kMaxCachedPitches = 48;

// Converts raw audio between formats with SDL's stream converter. Empty on failure.
std::vector<uint8_t> convert(const void* data, std::size_t bytes, SDL_AudioFormat fromFormat,
                             int fromChannels, int fromRate, SDL_AudioFormat toFormat,
                             int toChannels, int toRate) {
    std::vector<uint8_t> out;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                           static_cast<Uint8>(toChannels), toRate);
    if (stream == nullptr) return out;
    // The flush makes the converter give up the tail it holds back for resampling; without it the
    // end of the sound would be missing from the available size.
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

}  // namespace

// Our own chunk header over our own buffer: the mixer never frees either.
struct AudioClip::Chunk {
    std::vector<uint8_t> bytes;
    Mix_Chunk mix{};

    ~Chunk() {
        // The mixer may still be reading this buffer on its thread; halt whoever plays it.
        if (Audio::current() == nullptr) return;
        // An argument of -1 changes nothing and returns the current number of channels. The
        // destructor's body runs before `bytes` is released, so the halt comes in time.
        int count = Mix_AllocateChannels(-1);
        for (int i = 0; i < count; ++i) {
            if (Mix_GetChunk(i) == &mix) Mix_HaltChannel(i);
        }
    }
};

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

AudioClip::~AudioClip() {
    dropChunks();
}

// Never returns null: a file that is missing, empty or undecodable gives a clip without samples,
// for which chunkFor() returns null.
std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    auto clip = std::make_shared<AudioClip>(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::warn("AudioClip: cannot open sound file " + path + "; it will play nothing");
        return clip;
    }
    clip->pendingFile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (clip->pendingFile_.empty()) {
        Log::warn("AudioClip: sound file " + path + " is empty; it will play nothing");
        return clip;
    }
    clip->decodePending();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, std::string name) {
    auto clip = std::make_shared<AudioClip>(std::move(name));
    clip->samples_ = std::move(samples);
    clip->channels_ = 1;
    return clip;
}

void AudioClip::decodePending() {
    // Without a device the bytes stay pending for a later call. Once a device is there, the swap
    // below empties them first, so a file that fails to decode is tried and warned about once.
    if (pendingFile_.empty() || Audio::current() == nullptr) return;
    std::vector<uint8_t> file;
    file.swap(pendingFile_);
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // Closed by us: some of the mixer's failure paths leak it when asked to close it.
    Mix_Chunk* loaded = rw != nullptr ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    if (loaded == nullptr) {
        Log::warn("AudioClip: cannot decode sound file " + name_ + " (" + Mix_GetError() +
                  "); it will play nothing");
        return;
    }
    // The mixer decoded into the device's format; bring it back to our float form.
    Audio::Format f = Audio::format();
    // The rate changes to kSampleRate but the channel count stays the device's, which is why
    // `channels_` is taken from the format below.
    std::vector<uint8_t> floats = convert(loaded->abuf, loaded->alen, f.sampleFormat, f.channels,
                                          f.frequency, AUDIO_F32SYS, f.channels, kSampleRate);
    Mix_FreeChunk(loaded);
    if (floats.empty()) {
        Log::warn("AudioClip: sound file " + name_ + " decodes to no sound; it will play nothing");
        return;
    }
    channels_ = f.channels;
    samples_.resize(floats.size() / sizeof(float));
    SDL_memcpy(samples_.data(), floats.data(), samples_.size() * sizeof(float));
}

void AudioClip::dropChunks() {
    chunks_.clear();
}

// The clip keeps ownership of the returned chunk. The pointer holds until that pitch is evicted,
// the cache is rebuilt for another device or the clip is destroyed, so callers should ask again
// for each play.
Mix_Chunk* AudioClip::chunkFor(float pitch) {
    if (Audio::current() == nullptr) return nullptr;
    decodePending();
    // Written as a negation so that a NaN pitch is refused too.
    if (samples_.empty() || !(pitch > 0.f)) return nullptr;
    if (chunkGeneration_ != Audio::generation()) {
        // Built for an earlier device, whose format may differ.
        dropChunks();
        chunkGeneration_ = Audio::generation();
    }
    // Pitches are cached in thousandths, so 1.0594 and 1.0591 share key 1059 and are both
    // resampled at 1.059. A pitch of 0.0004 rounds to key 0 and gives no chunk.
    int key = static_cast<int>(std::lround(pitch * 1000.f));
    if (key <= 0) return nullptr;
    auto found = chunks_.find(key);
    if (found != chunks_.end()) return &found->second->mix;

    std::vector<float> pitched =
        key == 1000 ? samples_ : resample(samples_, channels_, static_cast<float>(key) / 1000.f);
    // Keeps samples beyond full scale within range before the conversion to the device's format.
    for (float& s : pitched) s = std::clamp(s, -1.f, 1.f);
    Audio::Format f = Audio::format();
    auto chunk = std::make_unique<Chunk>();
    chunk->bytes = convert(pitched.data(), pitched.size() * sizeof(float), AUDIO_F32SYS, channels_,
                           kSampleRate, f.sampleFormat, f.channels, f.frequency);
    if (chunk->bytes.empty()) {
        Log::warn("AudioClip: cannot convert " + name_ + " for the sound device");
        return nullptr;
    }
    chunk->mix.allocated = 0;
    chunk->mix.abuf = chunk->bytes.data();
    chunk->mix.alen = static_cast<Uint32>(chunk->bytes.size());
    chunk->mix.volume = MIX_MAX_VOLUME;

    // Making room before the insert keeps the new chunk from being its own victim. Erasing a chunk
    // halts the channels still playing it.
    if (chunks_.size() >= kMaxCachedPitches) {
        // Keep the normal pitch; drop the one furthest from it.
        auto victim = chunks_.begin();
        if (victim->first >= 1000) victim = std::prev(chunks_.end());
        chunks_.erase(victim);
    }
    // Moving the unique_ptr into the map leaves the Chunk itself in place, so this address stays
    // good, as does `abuf`.
    Mix_Chunk* out = &chunk->mix;
    chunks_.emplace(key, std::move(chunk));
    return out;
}

// Linear interpolation between neighbouring frames. Pitch 2 turns 1000 frames into 500, which play
// in half the time and an octave higher. At pitch 1.5, output frame 1 reads position 1.5, the mean
// of input frames 1 and 2.
std::vector<float> AudioClip::resample(const std::vector<float>& samples, int channels,
                                       float pitch) {
    std::vector<float> out;
    if (!(pitch > 0.f) || channels <= 0 || samples.empty()) return out;
    const std::size_t inFrames = samples.size() / static_cast<std::size_t>(channels);
    const auto outFrames =
        static_cast<std::size_t>(std::lround(static_cast<double>(inFrames) / pitch));
    out.resize(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * pitch;
        auto a = static_cast<std::size_t>(pos);
        if (a >= inFrames) a = inFrames - 1;
        // The last frame has no successor and is blended with itself: 3 frames at pitch 0.5 give
        // 6, and output frame 5 at position 2.5 repeats input frame 2.
        std::size_t b = a + 1 < inFrames ? a + 1 : a;
        auto t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < channels; ++c) {
            float sa = samples[a * channels + c];
            float sb = samples[b * channels + c];
            out[i * channels + c] = sa + (sb - sa) * t;
        }
    }
    return out;
}

}  // namespace qm
