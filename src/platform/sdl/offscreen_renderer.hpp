#pragma once
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace qm {

// A W×H software renderer drawing into a surface: screenshots and benchmarks without a
// window or a display.
class OffscreenRenderer {
  public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA (0..255) of one pixel; {0,0,0,0} outside.
    void pixel(int x, int y, unsigned char rgba[4]) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

}  // namespace qm
