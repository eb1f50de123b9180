#include "platform/sdl/texture_cache.hpp"

#include <SDL.h>

#include "engine/log/log.hpp"
#include "engine/render/picture_store.hpp"

namespace qm {

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [k, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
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
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        if (!e.texture) {
            Log::warn("picture cannot become a texture: " + path + " (" + SDL_GetError() + ")");
        } else {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        }
        e.width = s->w;
        e.height = s->h;
        it = entries_.emplace(key, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void TextureCache::evict(unsigned long frame, unsigned long maxAge) {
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
