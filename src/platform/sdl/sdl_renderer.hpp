#pragma once
#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/render/render_context.hpp"
#include "platform/sdl/texture_cache.hpp"

namespace qm {

class Scene;

// Draws the scene through any SDL_Renderer (a window's or an offscreen software one), in
// logical coordinates: the window sets SDL_RenderSetLogicalSize and SDL scales. Rotated or
// skewed quads go through SDL_RenderGeometry; axis-aligned ones are plain copies.
class SdlRenderer : public RenderContext {
  public:
    SdlRenderer(SDL_Renderer* renderer, Vec2 logicalSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    Vec2 size() const override { return logicalSize_; }

    // Clears the target; starts a frame for the caches.
    void beginFrame(Color clear);
    // Lets go of text and picture sizes that were not drawn for a while.
    void endFrame();
    // beginFrame, drawScene, endFrame.
    void render(Scene& scene, Color clear = Color::rgb(0, 0, 0));

    void fillRect(const Affine& m, const Rect& local, Color color,
                  float cornerRadius = 0.f) override;
    void drawPicture(const std::string& path, const Affine& m, const Rect& local, Color tint,
                     const Rect& uv = {{0.f, 0.f}, {1.f, 1.f}}) override;
    void drawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps = false) override;
    void drawText(const TextLayout& layout, const Affine& m, Vec2 boxTopLeft, Color color,
                  Color modulate) override;
    void pushClip(const Rect& screen) override;
    void popClip() override;

    TextureCache& textures() { return textures_; }
    unsigned long frame() const { return frame_; }

  private:
    void texturedQuad(SDL_Texture* tex, int texW, int texH, const Affine& m, const Rect& local,
                      Color c, const Rect& uv, bool snap);
    void polygon(const std::vector<Vec2>& screenPts, Color c);
    // An axis-aligned solid rectangle in whole logical pixels.
    void solidRect(SDL_Rect r, SDL_Color c);
    void roundedRect(SDL_Rect r, int radius, SDL_Color c);
    SDL_Texture* solidTile(SDL_Color c);
    SDL_Texture* cornerDisc(int radius, SDL_Color c);
    struct Cached {
        SDL_Texture* texture = nullptr;
        unsigned long lastFrame = 0;
    };
    void evictCached(std::unordered_map<unsigned long long, Cached>& map);
    float renderScale() const;

    SDL_Renderer* renderer_;
    Vec2 logicalSize_;
    TextureCache textures_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Vec2> pts_;
    unsigned long frame_ = 0;
    std::unordered_map<unsigned long long, Cached> tiles_;
    std::unordered_map<unsigned long long, Cached> discs_;
};

}  // namespace qm
