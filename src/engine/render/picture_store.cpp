#include "engine/render/picture_store.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log/log.hpp"

namespace qm {

namespace {

bool endsWithSvg(const std::string& p) {
    if (p.size() < 4) return false;
    std::string ext = p.substr(p.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

float Picture::alphaAt(Vec2 uv) const {
    if (!surface || uv.x < 0.f || uv.y < 0.f || uv.x > 1.f || uv.y > 1.f) return 0.f;
    int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(surface->w)), 0, surface->w - 1);
    int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(surface->h)), 0, surface->h - 1);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    // RGBA32 keeps the bytes in R, G, B, A order whatever the machine.
    return static_cast<float>(row[x * 4 + 3]) / 255.f;
}

PictureStore& PictureStore::instance() {
    static PictureStore store;
    return store;
}

PictureStore::PictureStore() {
#ifdef QM_BUILD_ASSET_DIR
    assetDir_ = QM_BUILD_ASSET_DIR;
    std::error_code ec;
    if (!std::filesystem::is_directory(assetDir_, ec)) assetDir_.clear();
#endif
#ifdef QM_SOURCE_ASSET_DIR
    if (assetDir_.empty()) assetDir_ = QM_SOURCE_ASSET_DIR;
#endif
}

PictureStore::~PictureStore() {
    clear();
}

void PictureStore::clear() {
    for (auto& [k, p] : pictures_)
        if (p->surface) SDL_FreeSurface(p->surface);
    for (auto& [k, s] : sized_) SDL_FreeSurface(s);
    pictures_.clear();
    sized_.clear();
    missing_.clear();
}

void PictureStore::setAssetDir(std::string dir) {
    if (dir == assetDir_) return;
    clear();
    assetDir_ = std::move(dir);
}

std::string PictureStore::resolve(const std::string& path) const {
    if (path.empty() || path[0] == '/' || assetDir_.empty()) return path;
    return assetDir_ + "/" + path;
}

const Picture* PictureStore::get(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second.get();
    if (path.empty() || missing_.count(path)) return nullptr;
    std::string file = resolve(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::warn("picture not found: " + file);
        missing_.insert(path);
        return nullptr;
    }
    SDL_Surface* s = toRgba(IMG_Load(file.c_str()));
    if (!s) {
        Log::warn("picture cannot be read: " + file + " (" + IMG_GetError() + ")");
        missing_.insert(path);
        return nullptr;
    }
    auto pic = std::make_unique<Picture>();
    pic->file = file;
    pic->svg = endsWithSvg(file);
    pic->width = s->w;
    pic->height = s->h;
    pic->surface = s;
    const Picture* ref = pic.get();
    pictures_[path] = std::move(pic);
    return ref;
}

int PictureStore::sizeBucket(float pixelWidth) {
    float w = std::clamp(pixelWidth, 8.f, 4096.f);
    float steps = std::ceil(std::log2(w) * 4.f - 1e-4f);
    return static_cast<int>(std::lround(std::exp2(steps / 4.f)));
}

SDL_Surface* PictureStore::surfaceFor(const std::string& path, float pixelWidth, int* bucketOut) {
    const Picture* pic = get(path);
    if (!pic) return nullptr;
    if (!pic->svg) {
        if (bucketOut) *bucketOut = 0;
        return pic->surface;
    }
    int bucket = sizeBucket(pixelWidth);
    if (bucketOut) *bucketOut = bucket;
    auto key = std::make_pair(path, bucket);
    auto it = sized_.find(key);
    if (it != sized_.end()) return it->second ? it->second : pic->surface;
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(bucket) *
                                                     static_cast<float>(pic->height) /
                                                     static_cast<float>(std::max(1, pic->width)))));
    SDL_RWops* rw = SDL_RWFromFile(pic->file.c_str(), "rb");
    SDL_Surface* s = rw ? toRgba(IMG_LoadSizedSVG_RW(rw, bucket, h)) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        // Fall back to the natural size rather than drawing nothing.
        sized_[key] = nullptr;
        return pic->surface;
    }
    sized_[key] = s;
    return s;
}

}  // namespace qm
