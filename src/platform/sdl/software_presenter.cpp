/*
 * Draws the scene at its logical size into a frame in memory, asks diff_ which rectangles changed,
 * and scales just those into the window's surface. When the window has a new size or the caller
 * asks for it, the bands are painted too and the whole surface is shown. The pointer mapping uses
 * the same geometry as the picture, so a click lands on what is drawn there.
 */
#include "platform/sdl/software_presenter.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "platform/sdl/sdl_renderer.hpp"

namespace qm {

namespace {

// Our frames are ARGB8888; a window whose pixels sit in the same four bytes (the alpha byte
// unused) takes them directly.
bool sameLayout(const SDL_Surface* s) {
    const Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

SoftwarePresenter::SoftwarePresenter(SDL_Window* window, Vec2 logicalSize,
                                     const std::string& backdropPath)
    : window_(window),
      logical_(logicalSize),
      frame_(static_cast<int>(logicalSize.x), static_cast<int>(logicalSize.y)),
      backdrop_(backdropPath) {
    if (frame_.ok()) context_ = std::make_unique<SdlRenderer>(frame_.renderer(), logicalSize);
}

// The context's textures belong to the renderer inside frame_, so the context goes first.
SoftwarePresenter::~SoftwarePresenter() {
    context_.reset();
    if (staging_) SDL_FreeSurface(staging_);
}

// With a logical size of 540x960, a 1920x1080 window gives s = min(3.56, 1.125) = 1.125. The area
// is then 608x1080 (607.5 rounded up) and starts at x = (1920 - 608) / 2 = 656, y = 0. The staging
// surface still has the old size, so it is dropped here and target makes a new one when needed.
void SoftwarePresenter::layout(int w, int h) {
    windowW_ = w;
    windowH_ = h;
    // Fit the portrait screen and centre it, as SDL's logical size would.
    const float s =
        std::min(static_cast<float>(w) / logical_.x, static_cast<float>(h) / logical_.y);
    const int aw = std::max(1, static_cast<int>(std::lround(logical_.x * s)));
    const int ah = std::max(1, static_cast<int>(std::lround(logical_.y * s)));
    area_ = {(w - aw) / 2, (h - ah) / 2, aw, ah};
    scaler_.setGeometry(frame_.width(), frame_.height(), area_);
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    pixelsPerPoint_ = pointsW > 0 ? static_cast<float>(w) / static_cast<float>(pointsW) : 1.f;
    if (staging_) {
        SDL_FreeSurface(staging_);
        staging_ = nullptr;
    }
}

SDL_Surface* SoftwarePresenter::target(SDL_Surface* window) {
    if (sameLayout(window)) return window;
    if (!staging_)
        staging_ =
            SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_ARGB8888);
    return staging_;
}

// In a 1920x1080 window with one pixel per point, the centre (960, 540) maps to ((960 - 656) * 540
// / 608, 540 * 960 / 1080) = (270, 480). Points in the bands are not clamped, so they fall outside
// the logical size.
Vec2 SoftwarePresenter::toLogical(float x, float y) {
    // Events can come before the first frame, or after a resize the next frame shows.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w != windowW_ || h != windowH_) layout(w, h);
    if (area_.w <= 0 || area_.h <= 0) return {x, y};
    const float px = x * pixelsPerPoint_, py = y * pixelsPerPoint_;
    return {(px - static_cast<float>(area_.x)) * logical_.x / static_cast<float>(area_.w),
            (py - static_cast<float>(area_.y)) * logical_.y / static_cast<float>(area_.h)};
}

void SoftwarePresenter::present(Scene* scene, Color clear, bool whole) {
    pixelsShown_ = 0;
    if (!context_) return;
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) {
        if (!warned_) Log::error(std::string("the window has no picture: ") + SDL_GetError());
        warned_ = true;
        return;
    }
    // A pointer event may already have run layout for the new size, so windowW_ and windowH_ can
    // match before the bands were painted at that size. The size last presented, in shownW_ and
    // shownH_, catches that case.
    if (window->w != windowW_ || window->h != windowH_ || window->w != shownW_ ||
        window->h != shownH_) {
        if (window->w != windowW_ || window->h != windowH_) layout(window->w, window->h);
        shownW_ = window->w;
        shownH_ = window->h;
        whole = true;
    }
    SDL_Surface* out = target(window);
    if (!out) return;
    if (scene)
        context_->render(*scene, clear);
    else {
        context_->beginFrame(clear);
        context_->endFrame();
    }
    if (whole) diff_.reset();
    const std::vector<SDL_Rect>& changed = diff_.changes(frame_.surface());
    // An unchanged frame ends here with pixelsShown_ at 0. A whole redraw goes on, since the bands
    // need painting even then.
    if (changed.empty() && !whole) return;

    const bool locked = SDL_MUSTLOCK(out) && SDL_LockSurface(out) == 0;
    if (whole) {
        const SDL_Color band{static_cast<Uint8>(std::lround(clear.r * 255.f)),
                             static_cast<Uint8>(std::lround(clear.g * 255.f)),
                             static_cast<Uint8>(std::lround(clear.b * 255.f)), 255};
        backdrop_.paintBands(out, area_, band);
    }
    shown_.clear();
    for (const SDL_Rect& r : changed) {
        SDL_Rect done = scaler_.scale(frame_.surface(), r, out, area_);
        if (done.w > 0 && done.h > 0) shown_.push_back(done);
    }
    // Unlocked before the copy below, because SDL surfaces must not be blitted while locked.
    if (locked) SDL_UnlockSurface(out);
    if (out != window) {
        if (whole)
            SDL_BlitSurface(out, nullptr, window, nullptr);
        else
            for (SDL_Rect r : shown_) {
                // SDL writes the clipped rectangle back into the destination, so it gets a copy.
                // Both surfaces have the window's size, so the coordinates are the same.
                SDL_Rect d = r;
                SDL_BlitSurface(out, &r, window, &d);
            }
    }
    if (whole) {
        pixelsShown_ = static_cast<long long>(window->w) * window->h;
        SDL_UpdateWindowSurface(window_);
        return;
    }
    for (const SDL_Rect& r : shown_) pixelsShown_ += static_cast<long long>(r.w) * r.h;
    if (!shown_.empty())
        SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size()));
}

bool SoftwarePresenter::save(const std::string& file) const {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window || windowW_ == 0) return false;
    if (IMG_SavePNG(window, file.c_str()) != 0) {
        Log::error("screenshot: cannot write " + file + " (" + IMG_GetError() + ")");
        return false;
    }
    return true;
}

}  // namespace qm
