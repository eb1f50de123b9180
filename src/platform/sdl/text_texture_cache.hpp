#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace qm {

// Text textures keyed by text, weight, pixel size and colour, so frames that show the same
// texts rasterise nothing. Texts not drawn for a while are let go.
class TextTextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        unsigned long lastFrame = 0;
    };

    explicit TextTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // nullptr for empty text or when no font can render it.
    const Entry* get(std::string_view text, bool bold, int pixelSize, unsigned char r,
                     unsigned char g, unsigned char b, unsigned long frame);
    void evict(unsigned long frame, unsigned long maxAge);
    void clear();
    size_t size() const { return entries_.size(); }
    // Rasterisations since creation (benchmarks check steady frames add none).
    unsigned long rasterised() const { return rasterised_; }

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
    unsigned long rasterised_ = 0;
};

}  // namespace qm
