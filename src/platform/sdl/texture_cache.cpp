/*
 * Uploads pictures and texts as SDL textures and keeps them in three maps that share one ageing
 * scheme: each lookup stamps its entry with the frame number, and `evict` drops those whose stamp
 * is too old. Pictures come from PictureStore at a size bucket through `get`, or as an unscaled
 * copy through `getExact`, which first waits for a size to hold steady. Failures are kept as
 * entries without a texture, and the lookups turn these into nullptr. Returned entries belong to
 * the cache and last until `evict` or `clear` removes them.
 */
#include "platform/sdl/texture_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <iterator>

#include "engine/log/log.hpp"
#include "engine/render/picture_store.hpp"
#include "engine/text/font_cache.hpp"

namespace qm {

SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* native = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!native) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, native);
    // Only the converted copy is freed here; the surface passed in stays the caller's.
    if (native != surface) SDL_FreeSurface(native);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

namespace {

// Drops the entries of one map that `stale` picks, with their textures.
template <class Map, class Stale>
void dropWhere(Map& map, Stale stale) {
    for (auto it = map.begin(); it != map.end();) {
        if (stale(*it)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // `erase` hands back the next iterator; advancing the erased one would be invalid.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    auto all = [](const auto&) { return true; };
    dropWhere(entries_, all);
    dropWhere(exact_, all);
    dropWhere(texts_, all);
    streaks_.clear();
}

const TextureCache::Entry* TextureCache::getExact(const std::string& path, int w, int h,
                                                  unsigned long frame) {
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048) return nullptr;
    // With h at most 2048, width times 4096 plus height is unique per size: 300x200 gives 1228800
    // + 200 = 1229000.
    auto key = std::make_pair(path, static_cast<long>(w) * 4096 + h);
    auto it = exact_.find(key);
    if (it == exact_.end()) {
        Streak& st = streaks_[key];
        // Counts frames, not calls: a second draw in the same frame adds nothing, and a skipped
        // frame starts again at 1. A picture first drawn in frame 100 and in each one after gets
        // nullptr up to frame 106 and its exact copy in frame 107, the eighth.
        if (st.lastFrame != frame) st.frames = st.lastFrame + 1 == frame ? st.frames + 1 : 1;
        st.lastFrame = frame;
        if (st.frames < 8) return nullptr;
        // The streak has done its work. If the store then has no picture, eight more frames must
        // pass before the next attempt.
        streaks_.erase(key);
        SDL_Surface* src = PictureStore::instance().surfaceFor(path, static_cast<float>(w));
        if (!src) return nullptr;
        Entry e;
        // The stretch needs both surfaces in one pixel format, so the target takes the source's;
        // `makeTexture` converts afterwards if needed.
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
    // The store is asked even when the texture is already held, because it is the store that tells
    // which bucket this width falls in.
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
        // Storing the failure as well keeps the warning above from being logged again on every
        // frame.
        it = entries_.emplace(key, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

const TextureCache::Entry* TextureCache::getText(std::string_view text, bool bold, int pixelSize,
                                                 unsigned char r, unsigned char g, unsigned char b,
                                                 unsigned long frame) {
    if (text.empty()) return nullptr;
    textKey_.clear();
    textKey_ += std::to_string(pixelSize);
    textKey_ += bold ? 'b' : 'r';
    textKey_ += static_cast<char>(r);
    textKey_ += static_cast<char>(g);
    textKey_ += static_cast<char>(b);
    textKey_ += '\x1f';
    textKey_ += text;
    auto it = texts_.find(textKey_);
    if (it == texts_.end()) {
        Entry e;
        if (TTF_Font* f = FontCache::instance().font(bold, pixelSize)) {
            // SDL_ttf reads up to a terminating zero, which a string_view does not promise, hence
            // the copy.
            std::string s(text);
            SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{r, g, b, 255});
            if (surf) {
                e.texture = makeTexture(renderer_, surf);
                e.width = surf->w;
                e.height = surf->h;
                SDL_FreeSurface(surf);
            }
            ++rasterised_;
        }
        it = texts_.emplace(textKey_, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void TextureCache::evict(unsigned long frame, unsigned long maxAge) {
    // With a `maxAge` of 60, an entry last drawn in frame 100 survives frame 160 and goes in frame
    // 161.
    auto old = [&](const auto& kv) { return frame - kv.second.lastFrame > maxAge; };
    dropWhere(exact_, old);
    dropWhere(texts_, old);
    for (auto it = streaks_.begin(); it != streaks_.end();)
        it = frame - it->second.lastFrame > 2 ? streaks_.erase(it) : std::next(it);
    // Natural-size pictures (bucket 0) are cheap to keep and costly to decode again.
    dropWhere(entries_, [&](const auto& kv) { return kv.first.second != 0 && old(kv); });
}

}  // namespace qm
