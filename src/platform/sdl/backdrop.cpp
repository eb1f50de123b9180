#include "platform/sdl/backdrop.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"
#include "engine/render/picture_store.hpp"

namespace qm {

namespace {
// A bigger window shows the art scaled up from this many pixels: it is flat art, and a full
// raster for a 4K window would cost tens of megabytes.
constexpr double kMaxRasterPixels = 1920.0 * 1080.0;
}  // namespace

Backdrop::~Backdrop() {
    if (raster_) SDL_FreeSurface(raster_);
}

SDL_Rect Backdrop::cover(int picW, int picH, int winW, int winH) {
    if (picW <= 0 || picH <= 0) return {0, 0, winW, winH};
    const double s = std::max(static_cast<double>(winW) / picW, static_cast<double>(winH) / picH);
    // Whole pixels, at least covering; a product that is whole but for rounding stays as it is.
    const int w = static_cast<int>(std::ceil(picW * s - 1e-6));
    const int h = static_cast<int>(std::ceil(picH * s - 1e-6));
    return {(winW - w) / 2, (winH - h) / 2, w, h};
}

SDL_Surface* Backdrop::rasterFor(int winW, int winH, SDL_Rect* where) {
    if (missing_ || winW <= 0 || winH <= 0) return nullptr;
    const Picture* pic = PictureStore::instance().get(path_);
    if (!pic || pic->width <= 0 || pic->height <= 0) {
        missing_ = true;
        Log::warn("the backdrop art " + path_ + " cannot be had; the bands stay plain");
        return nullptr;
    }
    SDL_Rect place = cover(pic->width, pic->height, winW, winH);
    if (where) *where = place;
    // The raster's size: the shown size, or less for a very big window.
    const double shown = static_cast<double>(place.w) * place.h;
    const double shrink = shown > kMaxRasterPixels ? std::sqrt(kMaxRasterPixels / shown) : 1.0;
    const int w = std::max(1, static_cast<int>(std::lround(place.w * shrink)));
    const int h = std::max(1, static_cast<int>(std::lround(place.h * shrink)));
    // Kept while the window stays within about a quarter of the size it was made for, so a
    // window being dragged larger does not rasterise the art at every step.
    if (raster_ && raster_->w >= w * 3 / 4 && raster_->w <= w * 5 / 4) return raster_;
    SDL_Surface* fresh = nullptr;
    if (pic->svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(pic->file.c_str(), "rb")) {
            SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
            if (s) fresh = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (s) SDL_FreeSurface(s);
        }
    } else if (pic->surface) {
        fresh = SDL_ConvertSurfaceFormat(pic->surface, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    if (!fresh) {
        missing_ = true;
        Log::warn("the backdrop art " + path_ + " cannot be rasterised: " + SDL_GetError());
        return nullptr;
    }
    if (raster_) SDL_FreeSurface(raster_);
    raster_ = fresh;
    return raster_;
}

void Backdrop::paintBands(SDL_Surface* window, const SDL_Rect& area, SDL_Color fallback) {
    const int W = window->w, H = window->h;
    const SDL_Rect bands[4] = {{0, 0, W, std::max(0, area.y)},
                               {0, area.y + area.h, W, std::max(0, H - area.y - area.h)},
                               {0, area.y, std::max(0, area.x), area.h},
                               {area.x + area.w, area.y, std::max(0, W - area.x - area.w), area.h}};
    bool any = false;
    for (const SDL_Rect& band : bands) any = any || (band.w > 0 && band.h > 0);
    if (!any) return;  // a window of the screen's own shape: no art needed
    SDL_Rect place{0, 0, 0, 0};
    SDL_Surface* art = rasterFor(W, H, &place);
    if (art) scaler_.setGeometry(art->w, art->h, place);
    const Uint32 plain = SDL_MapRGB(window->format, fallback.r, fallback.g, fallback.b);
    for (const SDL_Rect& band : bands) {
        if (band.w <= 0 || band.h <= 0) continue;
        if (art)
            scaler_.scale(art, {0, 0, art->w, art->h}, window, band);
        else
            SDL_FillRect(window, &band, plain);
    }
}

}  // namespace qm
