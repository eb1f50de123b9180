#include "platform/sdl/texture_cache.hpp"

#include <SDL.h>

#include <iterator>

#include "engine/log/log.hpp"
#include "engine/render/picture_store.hpp"

namespace qm {

SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* native = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!native) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, native);
    if (native != surface) SDL_FreeSurface(native);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [k, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, e] : exact_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    exact_.clear();
    streaks_.clear();
}

const TextureCache::Entry* TextureCache::getExact(const std::string& path, int w, int h,
                                                  unsigned long frame) {
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return nullptr;
    auto key = std::make_pair(path, static_cast<long>(w) * 4096 + h);
    auto it = exact_.find(key);
    if (it == exact_.end()) {
        Streak& st = streaks_[key];
        if (st.lastFrame != frame) st.frames = st.lastFrame + 1 == frame ? st.frames + 1 : 1;
        st.lastFrame = frame;
        if (st.frames < 8) return nullptr;
        streaks_.erase(key);
        SDL_Surface* src = PictureStore::instance().surfaceFor(path, static_cast<float>(w));
        if (!src) return nullptr;
        Entry e;
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format);
        if (dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0) {
            e.texture = makeTexture(renderer_, dst);
        }
        if (dst) SDL_FreeSurface(dst);
        e.width = w;
        e.height = h;
        it = exact_.emplace(key, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

const TextureCache::Entry* TextureCache::get(const std::string& path, float pixelWidth,
                                             unsigned long frame) {
    int bucket = 0;
    SDL_Surface* s = PictureStore::instance().surfaceFor(path, pixelWidth, &bucket);
    if (!s) return nullptr;
    auto key = std::make_pair(path, bucket);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        e.texture = makeTexture(renderer_, s);
        if (!e.texture)
            Log::warn("picture cannot become a texture: " + path + " (" + SDL_GetError() + ")");
        e.width = s->w;
        e.height = s->h;
        it = entries_.emplace(key, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void TextureCache::evict(unsigned long frame, unsigned long maxAge) {
    for (auto it = exact_.begin(); it != exact_.end();) {
        if (frame - it->second.lastFrame > maxAge) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = exact_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = streaks_.begin(); it != streaks_.end();)
        it = frame - it->second.lastFrame > 2 ? streaks_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Natural-size pictures (bucket 0) are cheap to keep and costly to decode again.
        if (it->first.second != 0 && frame - it->second.lastFrame > maxAge) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qm
