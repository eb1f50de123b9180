/*
 * Keeps one process-wide table of clips, so callers asking for the same name share one AudioClip.
 */
#include "engine/audio/sound_library.hpp"

#include "engine/audio/audio_clip.hpp"

namespace qm {

SoundLibrary& SoundLibrary::global() {
    static SoundLibrary library;
    return library;
}

void SoundLibrary::add(const std::string& name, std::shared_ptr<AudioClip> clip) {
    clips_[name] = std::move(clip);
}

std::shared_ptr<AudioClip> SoundLibrary::get(const std::string& name, const std::string& assetDir) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    if (name.rfind("synth:", 0) == 0) {
        // A generated sound that nobody registered: silent rather than a file lookup.
        auto empty = std::make_shared<AudioClip>(name);
        clips_[name] = empty;
        return empty;
    }
    auto clip = AudioClip::load(assetDir + "/" + name);
    // An empty clip from a failed load is stored too, so the file is not tried again until clear()
    // or a replacing add().
    clips_[name] = clip;
    return clip;
}

}  // namespace qm
