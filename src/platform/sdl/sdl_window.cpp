#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_object.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/sdl_renderer.hpp"

namespace qm {

SdlWindow::SdlWindow(Engine& engine) : engine_(engine) {}

SdlWindow::~SdlWindow() {
    context_.reset();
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer draws our 2D screens well within a frame and keeps the game
    // small: a GL context alone can cost more memory than the whole game. The environment's
    // SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still win over these defaults.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = std::string("no renderer for the window: ") + SDL_GetError();
        return false;
    }
    Vec2 logical = engine_.config().screenSize;
    // Portrait logical pixels, scaled to fit and letterboxed; mouse events arrive in them.
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    context_ = std::make_unique<SdlRenderer>(renderer_, logical);
    SDL_StartTextInput();
    needsRedraw_ = true;
    return true;
}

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
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    needsRedraw_ = true;
                break;
            // Touches reach us as mouse events too (SDL makes them), so both drive one pointer.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    pointer.pointerDown(
                        {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT)
                    pointer.pointerUp(
                        {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
                break;
            case SDL_MOUSEMOTION:
                pointer.pointerMove(
                    {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)});
                break;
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

void SdlWindow::render(bool force) {
    if (!renderer_) return;
    unsigned long long version = SceneObject::dirtyCounter();
    if (!force && !needsRedraw_ && version == lastDrawnVersion_) return;
    lastDrawnVersion_ = version;
    needsRedraw_ = false;
    // The bars around the portrait screen take the clear colour.
    if (Scene* scene = engine_.scenes().active()) {
        context_->render(*scene, Color::rgb(12, 14, 24));
    } else {
        context_->beginFrame(Color::rgb(12, 14, 24));
        context_->endFrame();
    }
    SDL_RenderPresent(renderer_);
    ++framesDrawn_;
}

void SdlWindow::runLoop() {
    using clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::microseconds(16667);
    auto last = clock::now();
    while (pumpEvents()) {
        auto frameStart = clock::now();
        double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // A long stall (a dragged window, a debugger) must not fast-forward the game.
        dt = std::clamp(dt, 0.0, 0.1);
        engine_.frame(dt, dt);
        render(false);
        auto spent = clock::now() - frameStart;
        if (spent < frameBudget) {
            auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frameBudget - spent);
            // Sleep instead of spinning; an arriving event wakes the loop early.
            if (rest.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(rest.count()));
        }
    }
}

bool SdlWindow::screenshot(const std::string& file, std::string* error) {
    if (!renderer_) {
        if (error) *error = "no window";
        return false;
    }
    render(true);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Read back what was presented last; the logical scaling is undone for the read.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                   surface->pitch) == 0 &&
              IMG_SavePNG(surface, file.c_str()) == 0;
    Vec2 logical = engine_.config().screenSize;
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
    if (!ok && error) *error = std::string("the screenshot cannot be written: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool SdlWindow::renderOffscreen(Engine& engine, const std::string& file, std::string* error) {
    Vec2 logical = engine.config().screenSize;
    OffscreenRenderer target(static_cast<int>(logical.x), static_cast<int>(logical.y));
    if (!target.ok()) {
        if (error) *error = "no offscreen renderer: " + target.error();
        return false;
    }
    SdlRenderer renderer(target.renderer(), logical);
    if (Scene* scene = engine.scenes().active()) renderer.render(*scene, Color::rgb(12, 14, 24));
    SDL_RenderPresent(target.renderer());
    if (!savePng(target.surface(), file)) {
        if (error) *error = "the screenshot " + file + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace qm
