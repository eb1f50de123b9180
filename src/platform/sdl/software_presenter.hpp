#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "platform/sdl/backdrop.hpp"
#include "platform/sdl/frame_diff.hpp"
#include "platform/sdl/frame_scaler.hpp"
#include "platform/sdl/offscreen_renderer.hpp"

namespace qm {

class Scene;
class SdlRenderer;

// The window's picture without a GPU: the scene is drawn at its logical size (the same picture
// a screenshot takes), and only the parts that changed since the last frame are scaled into
// the window and put on screen. What a frame costs then hardly depends on the window's size.
// The bands around the portrait screen show the backdrop art.
class SoftwarePresenter {
  public:
    SoftwarePresenter(SDL_Window* window, Vec2 logicalSize, const std::string& backdropPath);
    ~SoftwarePresenter();
    SoftwarePresenter(const SoftwarePresenter&) = delete;
    SoftwarePresenter& operator=(const SoftwarePresenter&) = delete;

    bool ok() const { return frame_.ok(); }
    const std::string& error() const { return frame_.error(); }
    SdlRenderer& context() { return *context_; }

    // Draws the scene (nullptr: only the clear colour) and puts what changed on the window;
    // `whole` puts all of it there, bands included (a new, resized or uncovered window).
    void present(Scene* scene, Color clear, bool whole);
    // The portrait screen's place in the window, in window pixels.
    const SDL_Rect& area() const { return area_; }
    // A point of a window event in logical pixels.
    Vec2 toLogical(float x, float y);
    // The window's picture as shown, bands included; false when there is none yet.
    bool save(const std::string& file) const;
    // Window pixels the last present put on screen (what a frame cost to show).
    long long pixelsShown() const { return pixelsShown_; }
    // The logical frame as last drawn.
    const OffscreenRenderer& frame() const { return frame_; }

  private:
    // The surface drawn into: the window's own when its pixels are laid out as ours.
    SDL_Surface* target(SDL_Surface* window);
    void layout(int w, int h);

    SDL_Window* window_;
    Vec2 logical_;
    OffscreenRenderer frame_;
    std::unique_ptr<SdlRenderer> context_;
    FrameDiff diff_;
    FrameScaler scaler_;
    Backdrop backdrop_;
    SDL_Rect area_{0, 0, 0, 0};
    int windowW_ = 0, windowH_ = 0;  // what the layout is for
    int shownW_ = 0, shownH_ = 0;    // the window size last put on screen
    // Window pixels per window coordinate (high-density screens).
    float pixelsPerPoint_ = 1.f;
    SDL_Surface* staging_ = nullptr;
    std::vector<SDL_Rect> shown_;
    long long pixelsShown_ = 0;
    bool warned_ = false;
};

}  // namespace qm
