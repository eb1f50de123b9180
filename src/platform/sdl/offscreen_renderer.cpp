/*
 * Creates a 32-bit ARGB surface and a software renderer that draws into it, so the result can be
 * read straight from memory. If either step fails, the constructor logs and keeps the message and
 * the renderer stays null, which is what ok() tests.
 */
#include "platform/sdl/offscreen_renderer.hpp"

#include <SDL.h>

#include "engine/log/log.hpp"

namespace qm {

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("offscreen surface: ") + SDL_GetError();
        Log::error(error_);
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("software renderer: ") + SDL_GetError();
        Log::error(error_);
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::pixel(int x, int y, unsigned char rgba[4]) const {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 v;
    SDL_memcpy(&v, row + x * 4, 4);
    SDL_GetRGBA(v, surface_->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
}

}  // namespace qm
