/*
 * Opens the game's window, turns SDL events into engine input and draws the active scene when
 * something has changed. Opening settles on one of two drawing paths, a presenter that works in
 * software or an SDL renderer on the GPU, and the later steps branch on that choice. The loop then
 * repeats the same turn until a quit: take events, advance the engine, render, wait out the rest
 * of the frame. Events and drawing are linked by needsRedraw_, which the first set and the second
 * clears. The offscreen picture uses none of this state, only an engine.
 */
#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/draw_scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_object.hpp"
#include "platform/sdl/backdrop.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/render_path.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/sdl_renderer.hpp"
#include "platform/sdl/software_presenter.hpp"

namespace qm {

namespace {
// The bands around the portrait screen where there is no backdrop art, and the clear colour.
const Color kBandColor = Color::rgb(12, 14, 24);
}  // namespace

SdlWindow::SdlWindow(Engine& engine) : engine_(engine) {}

// The order follows ownership: whatever draws or holds textures goes before the renderer, and the
// renderer before the window it draws into. The null checks and sdlStarted_ let this run after an
// open that failed halfway.
SdlWindow::~SdlWindow() {
    software_.reset();
    context_.reset();
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
    backdrop_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(int width, int height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // SDL reads this hint when a texture is created, so it has to be set before the first one is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Without a GPU our own software path draws into the window's framebuffer; SDL must not
    // put a renderer of its own behind it. The environment still wins over this default.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const RenderPath path = RenderPath::forThisMachine();
    window_ = SDL_CreateWindow("Quillmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error) *error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    // The exported icon when installed; the drawing itself in a build folder.
    for (const char* rel : {"art/icon/quillmere-64.png", "art/icon/quillmere.svg"}) {
        if (SDL_Surface* icon = IMG_Load(engine_.assetPath(rel).c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
            break;
        }
    }
    Vec2 logical = engine_.config().screenSize;
    backdrop_ = std::make_unique<Backdrop>(kBackdrop);
    // A GPU renderer that cannot be created is not an error yet: the else branch falls back to
    // software, and open gives up only when that fails too.
    if (path.accelerated && openAccelerated(path.driver)) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        Log::info(std::string("window: the GPU draws (") + (info.name ? info.name : "?") + "; " +
                  path.reason + ")");
    } else {
        if (path.accelerated)
            Log::warn(std::string("window: no accelerated renderer (") + SDL_GetError() +
                      "); drawing in software");
        software_ = std::make_unique<SoftwarePresenter>(window_, logical, kBackdrop);
        if (!software_->ok()) {
            if (error) *error = "no renderer for the window: " + software_->error();
            return false;
        }
        Log::info("window: drawing in software, " + std::to_string(static_cast<int>(logical.x)) +
                  "x" + std::to_string(static_cast<int>(logical.y)) +
                  " scaled to the window in one step (" + path.reason + ")");
    }
    SDL_StartTextInput();
    needsRedraw_ = true;
    return true;
}

bool SdlWindow::openAccelerated(const std::string& driver) {
    int index = -1;
    // An empty driver name skips the loop and an unknown one matches nothing. Either way index
    // stays -1, which tells SDL to take the first driver that meets the flags.
    for (int i = 0; !driver.empty() && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && driver == info.name) index = i;
    }
    renderer_ =
        SDL_CreateRenderer(window_, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) return false;
    Vec2 logical = engine_.config().screenSize;
    // Portrait logical pixels, scaled to fit and letterboxed; mouse events arrive in them.
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    context_ = std::make_unique<SdlRenderer>(renderer_, logical);
    return true;
}

// Counted in output pixels, not window points, and 0 before there is a renderer. The cast comes
// first so that the product cannot overflow an int.
long long SdlWindow::pixelsShown() const {
    if (software_) return software_->pixelsShown();
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return static_cast<long long>(w) * h;
}

Vec2 SdlWindow::pointerAt(int x, int y) {
    // The GPU path's events come in logical pixels already (SDL's logical size); ours do not.
    if (software_) return software_->toLogical(static_cast<float>(x), static_cast<float>(y));
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Paints from back to front: clear colour, backdrop, the portrait screen's own ground, scene.
// Without a raster or texture for the backdrop the bands keep the clear colour.
void SdlWindow::drawAccelerated(Scene* scene) {
    context_->beginFrame(kBandColor);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect where{0, 0, 0, 0};
    if (SDL_Surface* art = backdrop_->rasterFor(w, h, &where)) {
        if (art != backdropRaster_) {
            if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
            backdropTexture_ = SDL_CreateTextureFromSurface(renderer_, art);
            backdropRaster_ = art;
        }
        if (backdropTexture_) {
            // The whole output, outside the logical viewport.
            Vec2 logical = engine_.config().screenSize;
            // The rectangle in where is in output pixels, so logical scaling and the viewport are
            // switched off for this copy. The logical size has to be back before the fill and the
            // scene, which both use logical coordinates.
            SDL_RenderSetLogicalSize(renderer_, 0, 0);
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderCopy(renderer_, backdropTexture_, nullptr, &where);
            SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x),
                                     static_cast<int>(logical.y));
            // The portrait screen starts from the clear colour, as it does in software.
            SDL_Rect screen{0, 0, static_cast<int>(logical.x), static_cast<int>(logical.y)};
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(std::lround(kBandColor.r * 255.f)),
                                   static_cast<Uint8>(std::lround(kBandColor.g * 255.f)),
                                   static_cast<Uint8>(std::lround(kBandColor.b * 255.f)), 255);
            SDL_RenderFillRect(renderer_, &screen);
        }
    }
    if (scene) drawScene(*scene, *context_);
    context_->endFrame();
    SDL_RenderPresent(renderer_);
}

// Empties the queue before returning, so events that follow an SDL_QUIT are still handled. Nothing
// sets quit_ back, so once the result is false it stays false.
bool SdlWindow::pumpEvents() {
    SDL_Event ev;
    PointerInput& pointer = engine_.pointer();
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    needsRedraw_ = true;
                // A phone pauses the game when the player leaves it; on the desktop leaving is
                // losing the focus or minimising, and coming back is the resume.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    ev.window.event == SDL_WINDOWEVENT_HIDDEN)
                    engine_.windowAway();
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                         ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                         ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    engine_.windowBack();
                break;
            // Touches reach us as mouse events too (SDL makes them), so both drive one pointer.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    pointer.pointerDown(pointerAt(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    pointer.pointerUp(pointerAt(ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                pointer.pointerMove(pointerAt(ev.motion.x, ev.motion.y));
                break;
            // Back goes to the engine's keys even while something has the focus; Backspace and
            // Enter go to the focus first. Printable keys are left out because they arrive as
            // SDL_TEXTINPUT, and handling them here too would enter a letter twice. Repeats are
            // not filtered, so a held Backspace keeps deleting.
            case SDL_KEYDOWN: {
                SDL_Keycode k = ev.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                    engine_.keys().pressBack();
                } else if (k == SDLK_BACKSPACE) {
                    if (pointer.focus())
                        pointer.backspace();
                    else
                        engine_.keys().push({KeyEvent::Kind::Backspace, {}});
                } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                    if (pointer.focus())
                        pointer.submit();
                    else
                        engine_.keys().push({KeyEvent::Kind::Enter, {}});
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (pointer.focus())
                    pointer.textInput(ev.text.text);
                else
                    engine_.keys().typeText(ev.text.text);
                break;
            default:
                break;
        }
    }
    return !quit_;
}

// The counter is read before drawing, so a change made during the draw leaves it different from
// lastDrawnVersion_ and brings another draw next time. A change to the picture that does not move
// the counter needs invalidate or force to be seen.
void SdlWindow::render(bool force) {
    if (!renderer_ && !software_) return;
    unsigned long long version = SceneObject::dirtyCounter();
    if (!force && !needsRedraw_ && version == lastDrawnVersion_) return;
    lastDrawnVersion_ = version;
    // Kept before the flag is cleared, because the software path must know whether to repaint the
    // bands. Forcing alone leaves this false, so a forced frame may still put only the changed
    // rectangles on screen.
    const bool whole = needsRedraw_;
    needsRedraw_ = false;
    Scene* scene = engine_.scenes().active();
    if (software_)
        software_->present(scene, kBandColor, whole);
    else
        drawAccelerated(scene);
    ++framesDrawn_;
}

void SdlWindow::runLoop() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (pumpEvents() && !engine_.quitRequested()) {
        // Asked anew on each turn, so a new target rate takes effect at once. At 60 frames per
        // second the budget is 1000000 / 60 = 16666 microseconds; the rate must not be 0.
        const auto frameBudget = std::chrono::microseconds(1000000 / engine_.targetFrameRate());
        auto frameStart = clock::now();
        double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // A long stall (a dragged window, a debugger) must not fast-forward the game.
        dt = std::clamp(dt, 0.0, 0.1);
        // After a stall of 2 seconds the engine advances by 0.1. Since last has already moved to
        // frameStart, the other 1.9 seconds are dropped, not made up later.
        engine_.frame(dt, dt);
        render(false);
        auto spent = clock::now() - frameStart;
        if (spent < frameBudget) {
            // The cast rounds down: with 4200 microseconds spent, 12466 remain and the wait is 12
            // ms. The null event pointer leaves an arriving event in the queue for pumpEvents.
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frameBudget - spent);
            // Sleep instead of spinning; an arriving event wakes the loop early.
            if (rest.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(rest.count()));
        }
    }
}

// Forces a draw first, so that the file shows the scene as it is now. The software path saves the
// window's own surface, while the GPU path has to copy the pixels back into a temporary one.
bool SdlWindow::screenshot(const std::string& file, std::string* error) {
    if (!renderer_ && !software_) {
        if (error) *error = "no window";
        return false;
    }
    render(true);
    if (software_) {
        if (software_->save(file)) return true;
        if (error) *error = "the screenshot " + file + " cannot be written";
        return false;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Read back what was presented last; the logical scaling is undone for the read.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           surface->pixels, surface->pitch) == 0;
    const bool ok = read && savePng(surface, file);
    // Put back whether or not the read worked, since the next frame draws in logical coordinates.
    Vec2 logical = engine_.config().screenSize;
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    if (!ok && error)
        *error = read ? "the screenshot " + file + " cannot be written"
                      : std::string("the screen cannot be read back: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

// The order of the two locals matters: target is declared first and so destroyed last, because the
// textures made by renderer belong to the SDL renderer inside target. Without an active scene a
// picture is still saved, with nothing drawn into it.
bool SdlWindow::renderOffscreen(Engine& engine, const std::string& file, std::string* error) {
    Vec2 logical = engine.config().screenSize;
    OffscreenRenderer target(static_cast<int>(logical.x), static_cast<int>(logical.y));
    if (!target.ok()) {
        if (error) *error = "no offscreen renderer: " + target.error();
        return false;
    }
    SdlRenderer renderer(target.renderer(), logical);
    if (Scene* scene = engine.scenes().active()) renderer.render(*scene, kBandColor);
    // SDL may hold draw calls back in a batch; presenting carries them out, so the surface is
    // complete before it is saved.
    SDL_RenderPresent(target.renderer());
    if (!savePng(target.surface(), file)) {
        if (error) *error = "the screenshot " + file + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace qm
