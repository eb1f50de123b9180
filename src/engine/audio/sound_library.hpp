#pragma once
#include <map>
#include <memory>
#include <string>

namespace qm {

class AudioClip;

// Clips by name, so scene files can name a sound the game makes in code ("synth:coin") as
// easily as a file ("sounds/click.wav", relative to the asset folder).
class SoundLibrary {
  public:
    static SoundLibrary& global();

    void add(const std::string& name, std::shared_ptr<AudioClip> clip);
    bool has(const std::string& name) const { return clips_.count(name) > 0; }
    // A registered clip, else a file loaded once from the asset folder; an unknown name gives
    // an empty clip (and one warning from the loader).
    std::shared_ptr<AudioClip> get(const std::string& name, const std::string& assetDir);
    void clear() { clips_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace qm
