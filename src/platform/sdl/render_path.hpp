#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qm {

// How the window draws. With a real GPU, SDL's accelerated renderer draws every frame at the
// window's own resolution. Without one (no device, or only a software rasteriser behind
// OpenGL, which would be slower than our own path and costs memory), the logical screen is
// drawn in software once and scaled to the window in one step.
struct RenderPath {
    bool accelerated = false;
    std::string driver;  // the SDL render driver to ask for; empty: SDL's own choice
    std::string reason;  // said in the log

    // `forced` is SDL's render driver setting (SDL_RENDER_DRIVER) or empty; `videoDriver` the
    // running video driver; `gpuDevice` whether the machine shows a GPU device; `glRenderer`
    // asks OpenGL who renders ("" without OpenGL) and is only called when the answer matters.
    static RenderPath choose(std::string_view forced, std::string_view videoDriver, bool gpuDevice,
                             const std::function<std::string()>& glRenderer);
    // The path for this machine and this running SDL video subsystem.
    static RenderPath forThisMachine();

    // Mesa's llvmpipe, softpipe and swrast, and other CPU renderers behind OpenGL.
    static bool isSoftwareRasteriser(std::string_view glRenderer);
    // A DRM render node or a vendor's device file.
    static bool hasGpuDevice();
    // GL_RENDERER of a context on a hidden window; empty when OpenGL is not to be had.
    static std::string probeGlRenderer();
};

}  // namespace qm
