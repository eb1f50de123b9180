#include "platform/sdl/screenshot.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/log/log.hpp"

namespace qm {

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::error("screenshot: cannot write " + path + " (" + IMG_GetError() + ")");
        return false;
    }
    return true;
}

bool savePng(SDL_Renderer* renderer, const std::string& path) {
    if (!renderer) return false;
    // With a logical size the viewport is the letterboxed area, given in logical units.
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer, &vp);
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    int w = static_cast<int>(std::lround(static_cast<float>(vp.w) * sx));
    int h = static_cast<int>(std::lround(static_cast<float>(vp.h) * sy));
    if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::error(std::string("screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) Log::error(std::string("screenshot: cannot read pixels: ") + SDL_GetError());
    ok = ok && savePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace qm
