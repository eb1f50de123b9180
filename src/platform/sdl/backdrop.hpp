#pragma once
#include <SDL.h>

#include <string>

#include "platform/sdl/frame_scaler.hpp"

namespace qm {

// The game's backdrop art in the bands a wide (or tall) window leaves around the portrait
// screen. The picture covers the whole window, cut to it and never stretched out of shape; it
// is rasterised near the size it is shown at and kept while the window keeps about its size.
class Backdrop {
  public:
    // `path` as the picture store takes it ("art/backdrop/backdrop.svg").
    explicit Backdrop(std::string path) : path_(std::move(path)) {}
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Where a picW×picH picture lands to cover a winW×winH window, centred.
    static SDL_Rect cover(int picW, int picH, int winW, int winH);

    // Paints `window` (32-bit pixels) outside `area` with the art, or with `fallback` when the
    // art cannot be had (logged once).
    void paintBands(SDL_Surface* window, const SDL_Rect& area, SDL_Color fallback);
    // The art rasterised for a winW×winH window (ARGB8888, owned here), and where it goes;
    // nullptr without art.
    SDL_Surface* rasterFor(int winW, int winH, SDL_Rect* where);

  private:
    std::string path_;
    bool missing_ = false;
    SDL_Surface* raster_ = nullptr;
    FrameScaler scaler_;
};

}  // namespace qm
