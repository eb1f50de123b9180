/*
 * Decides whether the window draws through an accelerated SDL renderer or in software, and gives a
 * reason with the answer. An explicit setting wins; then the video driver and the device files are
 * looked at, and only if these leave the question open is a hidden window opened to ask OpenGL for
 * its renderer name. choose takes these findings as arguments, and forThisMachine gathers them.
 */
#include "platform/sdl/render_path.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace qm {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

bool RenderPath::isSoftwareRasteriser(std::string_view glRenderer) {
    const std::string r = lower(glRenderer);
    // These are searched for in lower-cased text, so new names must be written in lower case to
    // match.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                             "microsoft basic render", "swiftshader"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

RenderPath RenderPath::choose(std::string_view forced, std::string_view videoDriver, bool gpuDevice,
                              const std::function<std::string()>& glRenderer) {
    if (!forced.empty()) {
        if (lower(forced) == "software") return {false, "", "software drawing asked for"};
        return {true, std::string(forced), "render driver " + std::string(forced) + " asked for"};
    }
    if (videoDriver == "offscreen" || videoDriver == "dummy")
        return {false, "", "no display (" + std::string(videoDriver) + ")"};
    if (!gpuDevice) return {false, "", "no GPU device"};
    const std::string who = glRenderer ? glRenderer() : std::string();
    if (who.empty()) return {false, "", "no OpenGL"};
    if (isSoftwareRasteriser(who)) return {false, "", "OpenGL runs on the CPU (" + who + ")"};
    return {true, "", "GPU " + who};
}

bool RenderPath::hasGpuDevice() {
    // With an error_code a missing path does not throw: exists returns false, and the iterator
    // over a missing /dev/dri starts at its end, so the loop is skipped.
    std::error_code ec;
    for (const char* dev : {"/dev/nvidia0", "/dev/dri/renderD128", "/dev/dri/card0"})
        if (std::filesystem::exists(dev, ec)) return true;
    // Other node numbers (a second card, a virtual machine's device).
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

std::string RenderPath::probeGlRenderer() {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return {};
    std::string who;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(w)) {
        using GetString = const unsigned char* (*)(unsigned int);
        // Creating the context also made it current, which the call below needs. The string
        // belongs to OpenGL, so it is copied into who before the context is deleted.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        if (getString)
            if (const unsigned char* s = getString(kGlRenderer))
                who = reinterpret_cast<const char*>(s);
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(w);
    return who;
}

RenderPath RenderPath::forThisMachine() {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* video = SDL_GetCurrentVideoDriver();
    // The probe is passed as a function and not called here, so no window is created when choose
    // settles the matter earlier.
    return choose(forced ? forced : "", video ? video : "", hasGpuDevice(), probeGlRenderer);
}

}  // namespace qm
