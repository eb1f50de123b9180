#pragma once
#include <memory>
#include <string>

#include "engine/core/math.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace qm {

class Engine;
class Scene;
class SdlRenderer;
class SoftwarePresenter;
class Backdrop;

// The game's window: portrait 540x960 logical pixels, scaled and letterboxed into whatever size
// the window has, with the backdrop art in the bands. Drawn by the GPU where the machine has
// one, else in software at the logical size and scaled in one step (see RenderPath). Mouse and
// touch drive one pointer; Escape is the back key. Frames are capped at 60 per second, and a
// frame in which nothing changed is not drawn again.
class SdlWindow {
  public:
    explicit SdlWindow(Engine& engine);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(int width, int height, std::string* error);
    // Runs frames until the window is closed.
    void runLoop();
    // Turns pending window events into engine input; false once the window was closed.
    bool pumpEvents();
    // Draws the active scene when something changed since the last draw (or when forced).
    void render(bool force);
    // The next render puts the whole window on screen again, bands included (as after a
    // resize or when the window is uncovered).
    void invalidate() { needsRedraw_ = true; }
    // The window's current picture as a PNG file.
    bool screenshot(const std::string& file, std::string* error);
    // Draws the active scene into an offscreen 540x960 picture and saves it; needs no window
    // and no display.
    static bool renderOffscreen(Engine& engine, const std::string& file, std::string* error);

    // Frames drawn so far (the idle window draws none).
    unsigned long long framesDrawn() const { return framesDrawn_; }
    // Whether the GPU draws (else the software path does).
    bool accelerated() const { return renderer_ != nullptr; }
    // Window pixels the last frame put on screen in software; the whole window with the GPU.
    long long pixelsShown() const;

    // The backdrop art of the bands.
    static constexpr const char* kBackdrop = "art/backdrop/backdrop.svg";

  private:
    bool openAccelerated(const std::string& driver);
    // The GPU path: the backdrop over the whole output, then the scene in its viewport.
    void drawAccelerated(Scene* scene);
    Vec2 pointerAt(int x, int y);

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> context_;
    std::unique_ptr<SoftwarePresenter> software_;
    std::unique_ptr<Backdrop> backdrop_;
    SDL_Texture* backdropTexture_ = nullptr;
    const void* backdropRaster_ = nullptr;
    unsigned long long lastDrawnVersion_ = 0;
    unsigned long long framesDrawn_ = 0;
    bool needsRedraw_ = true;
    bool quit_ = false;
    bool sdlStarted_ = false;
};

}  // namespace qm
