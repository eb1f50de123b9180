#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/scene_object.hpp"

namespace qm::test {

// A root that spans the 540x960 screen with its origin at the top-left corner.
inline std::unique_ptr<SceneObject> makeRoot() {
    auto root = std::make_unique<SceneObject>("root");
    RectTransform& rt = root->rect();
    rt.anchorMin = {0.f, 0.f};
    rt.anchorMax = {1.f, 1.f};
    rt.size = {0.f, 0.f};
    rt.pivot = {0.f, 0.f};
    return root;
}

// A child placed by its top-left corner in the parent's top-left based space.
inline SceneObject& box(SceneObject& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
    SceneObject& o = parent.createChild(name);
    RectTransform& rt = o.rect();
    rt.anchorMin = rt.anchorMax = {0.f, 0.f};
    rt.pivot = {0.f, 0.f};
    rt.position = topLeft;
    rt.size = size;
    return o;
}

inline std::string tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("qm_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A w×h PNG whose left half is opaque `rgb` and right half fully transparent.
inline std::string halfOpaquePng(const std::string& name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = x < w / 2 ? 255 : 0;
        }
    }
    std::string path = tempDir() + "/" + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

}  // namespace qm::test
