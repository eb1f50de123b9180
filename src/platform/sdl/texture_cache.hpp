#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

struct SDL_Surface;

namespace qm {

// A texture in the renderer's native pixel order (ARGB8888): the software renderer blends
// other orders through a slow generic path. Blending on, linear scaling.
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface);

// Every texture one renderer draws from: pictures keyed by picture and size bucket (SVGs are
// rasterised per bucket), pictures resampled to an exact size, and rasterised texts keyed by
// text, weight, pixel size and colour, so frames that show the same things rasterise nothing.
// What was not drawn for a while is let go.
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
    // The picture resampled to exactly w×h once it has been drawn at that size for a few
    // frames in a row (a copy without scaling is much cheaper in software); until then, or
    // while the size keeps changing (a tween), nullptr: draw the `get` texture scaled.
    const Entry* getExact(const std::string& path, int w, int h, unsigned long frame);
    // nullptr for empty text or when no font can render it.
    const Entry* getText(std::string_view text, bool bold, int pixelSize, unsigned char r,
                         unsigned char g, unsigned char b, unsigned long frame);
    // Drops entries unused for `maxAge` frames.
    void evict(unsigned long frame, unsigned long maxAge);
    void clear();
    // Pictures held, at any size.
    size_t pictures() const { return entries_.size() + exact_.size(); }
    size_t texts() const { return texts_.size(); }
    // Text rasterisations since creation (benchmarks check steady frames add none).
    unsigned long textsRasterised() const { return rasterised_; }

  private:
    SDL_Renderer* renderer_;
    struct Streak {
        unsigned long lastFrame = 0;
        int frames = 0;
    };
    std::map<std::pair<std::string, int>, Entry> entries_;
    std::map<std::pair<std::string, long>, Entry> exact_;
    std::map<std::pair<std::string, long>, Streak> streaks_;
    std::unordered_map<std::string, Entry> texts_;
    std::string textKey_;
    unsigned long rasterised_ = 0;
};

}  // namespace qm
