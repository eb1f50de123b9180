#pragma once
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace qm {

class Engine;
class SdlRenderer;

// The game's window: portrait 540x960 logical pixels, scaled and letterboxed into whatever size
// the window has. Mouse and touch drive one pointer; Escape is the back key. Frames are capped
// at 60 per second, and a frame in which nothing changed is not drawn again.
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
    // The window's current picture as a PNG file.
    bool screenshot(const std::string& file, std::string* error);
    // Draws the active scene into an offscreen 540x960 picture and saves it; needs no window
    // and no display.
    static bool renderOffscreen(Engine& engine, const std::string& file, std::string* error);

    // Frames drawn so far (the idle window draws none).
    unsigned long long framesDrawn() const { return framesDrawn_; }

  private:
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> context_;
    unsigned long long lastDrawnVersion_ = 0;
    unsigned long long framesDrawn_ = 0;
    bool needsRedraw_ = true;
    bool quit_ = false;
    bool sdlStarted_ = false;
};

}  // namespace qm
