#pragma once
#include <map>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

namespace qm {

// Textures of the pictures drawn by one renderer, keyed by picture and size bucket (SVGs are
// rasterised per bucket). Buckets not drawn for a while are let go.
class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        unsigned long lastFrame = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr when the picture cannot be had (the store has logged it).
    const Entry* get(const std::string& path, float pixelWidth, unsigned long frame);
    // Drops entries unused for `maxAge` frames.
    void evict(unsigned long frame, unsigned long maxAge);
    void clear();
    size_t size() const { return entries_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, Entry> entries_;
};

}  // namespace qm
