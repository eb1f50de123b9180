/*
 * Turns strings into SDL textures and keeps them, so a text drawn again in the same style costs a
 * map lookup instead of a render. `get` builds the key, rasterises on a miss and stamps the entry
 * with the caller's frame number; `evict` later measures age from that stamp. The cache owns the
 * textures, so a returned entry may be used only until `evict` or `clear` drops it.
 */
#include "platform/sdl/text_texture_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/text/font_cache.hpp"
#include "platform/sdl/texture_cache.hpp"

namespace qm {

TextTextureCache::~TextTextureCache() {
    // Must run while the renderer still exists, since SDL destroys a renderer's textures along
    // with it.
    clear();
}

void TextTextureCache::clear() {
    for (auto& [k, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

const TextTextureCache::Entry* TextTextureCache::get(std::string_view text, bool bold,
                                                     int pixelSize, unsigned char r,
                                                     unsigned char g, unsigned char b,
                                                     unsigned long frame) {
    if (text.empty()) return nullptr;
    // The letter ends the size digits and the colour takes exactly three bytes, so different
    // styles cannot build the same key.
    key_.clear();
    key_ += std::to_string(pixelSize);
    key_ += bold ? 'b' : 'r';
    key_ += static_cast<char>(r);
    key_ += static_cast<char>(g);
    key_ += static_cast<char>(b);
    key_ += '\x1f';
    key_ += text;
    auto it = entries_.find(key_);
    if (it == entries_.end()) {
        Entry e;
        if (TTF_Font* f = FontCache::instance().font(bold, pixelSize)) {
            std::string s(text);
            SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{r, g, b, 255});
            if (surf) {
                e.texture = makeTexture(renderer_, surf);
                e.width = surf->w;
                e.height = surf->h;
                SDL_FreeSurface(surf);
                if (e.texture) {
                    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
                }
            }
            ++rasterised_;
        }
        // A failed render is stored too, without a texture, so later frames get nullptr without
        // trying again.
        it = entries_.emplace(key_, e).first;
    }
    it->second.lastFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void TextTextureCache::evict(unsigned long frame, unsigned long maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Unsigned arithmetic: a frame number lower than the stamp wraps to a huge age and drops
        // the entry.
        if (frame - it->second.lastFrame > maxAge) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qm
