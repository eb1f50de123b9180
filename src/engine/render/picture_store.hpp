#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/math.hpp"

struct SDL_Surface;

namespace qm {

// A decoded picture at its natural size, kept for sizes and alpha hit tests.
struct Picture {
    std::string file;  // resolved path
    bool svg = false;
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;  // RGBA32, natural size
    // Alpha (0..1) at a point given in 0..1 of the picture, y down. Outside: 0.
    float alphaAt(Vec2 uv) const;
};

// Decodes the game's pictures (PNG through SDL_image, SVG rasterised by it at the size it is
// drawn) and keeps them. Paths are relative to the asset folder ("art/letter.svg"); absolute
// paths are taken as they are. A missing or broken file is logged once and then stays absent.
class PictureStore {
  public:
    static PictureStore& instance();
    ~PictureStore();

    void setAssetDir(std::string dir);
    const std::string& assetDir() const { return assetDir_; }
    std::string resolve(const std::string& path) const;

    // nullptr (logged once per path) when the file is missing or cannot be decoded.
    const Picture* get(const std::string& path);
    // The picture rasterised for drawing about `pixelWidth` wide: PNGs come as they are,
    // SVGs are rasterised once per size bucket. The store owns the surface.
    SDL_Surface* surfaceFor(const std::string& path, float pixelWidth, int* bucketOut = nullptr);
    // The width an SVG is rasterised at when drawn `pixelWidth` wide (steps of about 19%).
    static int sizeBucket(float pixelWidth);

    void clear();

  private:
    PictureStore();
    std::string assetDir_;
    std::unordered_map<std::string, std::unique_ptr<Picture>> pictures_;
    std::unordered_set<std::string> missing_;
    std::map<std::pair<std::string, int>, SDL_Surface*> sized_;
};

}  // namespace qm
