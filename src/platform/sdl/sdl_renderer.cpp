/*
 * Draws a scene's rectangles, pictures, lines and text through an SDL_Renderer. Upright shapes
 * mostly become rectangle fills or texture copies, while turned ones go through triangles. Solid
 * tiles and corner discs are cached as textures next to the picture and text cache, stamped with
 * the frame counter that beginFrame advances, so that endFrame can drop what has gone unused.
 * Drawing belongs between these two calls, as in render. Clips form a stack in which each entry is
 * already cut to the one below it.
 */
#include "platform/sdl/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_scene.hpp"
#include "engine/scene/scene.hpp"
#include "engine/text/text_layout.hpp"

namespace qm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamping first keeps values outside 0..1 from wrapping round in the byte; 0.5 becomes 127.5 and
// rounds to 128.
Uint8 to8(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
SDL_Color toSdl(Color c) {
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// Mirrored matrices pass too, as the signs of m.a and m.d are not looked at. Callers that cannot
// handle mirroring test those themselves.
bool axisAligned(const Affine& m) {
    return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Vec2 logicalSize)
    : renderer_(renderer), logicalSize_(logicalSize), textures_(renderer) {}

SdlRenderer::~SdlRenderer() {
    // These textures belong to the SDL_Renderer, which is not destroyed here, so this object has
    // to go before it does. An entry whose texture could not be created holds null.
    for (auto* m : {&tiles_, &discs_})
        for (auto& [k, c] : *m)
            if (c.texture) SDL_DestroyTexture(c.texture);
}

namespace {
constexpr int kTile = 64;
// One byte per channel: {1, 2, 3, 4} gives 0x01020304. Red is widened first because shifting a
// large value by 24 would reach the sign bit of an int.
unsigned long long colorKey(SDL_Color c) {
    return (static_cast<unsigned long long>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a;
}
}  // namespace

// Returns null when the tile cannot be made; the entry then stays without a texture, so the next
// call tries again. The texture remains owned by the cache.
SDL_Texture* SdlRenderer::solidTile(SDL_Color c) {
    Cached& e = tiles_[colorKey(c)];
    if (!e.texture) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kTile, kTile, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!e.texture) return nullptr;
        // An opaque tile replaces what lies below it, so blending can be left out.
        SDL_SetTextureBlendMode(e.texture, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    e.lastFrame = frame_;
    return e.texture;
}

SDL_Texture* SdlRenderer::cornerDisc(int radius, SDL_Color c) {
    // The colour takes 32 bits above the lowest 12, which leaves room for radii up to 4095.
    // fillRect lets none above 512 through, so keys do not collide.
    Cached& e = discs_[(colorKey(c) << 12) | static_cast<unsigned long long>(radius)];
    if (!e.texture) {
        int d = radius * 2;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        // A disc with a soft one-pixel edge; its quarters are the corners.
        for (int y = 0; y < d; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < d; ++x) {
                float dx = static_cast<float>(x) + 0.5f - static_cast<float>(radius);
                float dy = static_cast<float>(y) + 0.5f - static_cast<float>(radius);
                // Coverage falls from 1 to 0 across one pixel around the edge. With radius 8, a
                // pixel centre 7.5 from the middle gives 1, one at 8 gives 0.5 and one at 8.5
                // gives 0.
                float cover = std::clamp(
                    static_cast<float>(radius) - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
                row[x] =
                    SDL_MapRGBA(s->format, c.r, c.g, c.b,
                                static_cast<Uint8>(std::lround(cover * static_cast<float>(c.a))));
            }
        }
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    e.lastFrame = frame_;
    return e.texture;
}

void SdlRenderer::solidRect(SDL_Rect r, SDL_Color c) {
    if (r.w <= 0 || r.h <= 0) return;
    // Wide rectangles fill fast; narrow ones are copied from a solid tile, which the software
    // renderer does several times faster than filling them.
    // Tiles only meet without seams when logical pixels are device pixels (offscreen, or a
    // window at its logical size); a scaled window fills the rectangle in one piece.
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const bool unitScale = sx == 1.f && sy == 1.f;
    // A null tile means filling, whether by choice or because the tile could not be created.
    SDL_Texture* tile = r.w >= 256 || !unitScale ? nullptr : solidTile(c);
    if (!tile) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    // The last tile of each row and column is cut to the rectangle: a width of 100 is covered by
    // parts of 64 and 36. Source and destination sizes are equal, so nothing is scaled.
    for (int y = r.y; y < r.y + r.h; y += kTile)
        for (int x = r.x; x < r.x + r.w; x += kTile) {
            SDL_Rect part{x, y, std::min(kTile, r.x + r.w - x), std::min(kTile, r.y + r.h - y)};
            SDL_Rect src{0, 0, part.w, part.h};
            SDL_RenderCopy(renderer_, tile, &src, &part);
        }
}

void SdlRenderer::roundedRect(SDL_Rect r, int rad, SDL_Color c) {
    // Limiting the radius to half of each side keeps the bands from getting negative sizes. A
    // 40x20 rectangle asking for 12 gets 10, and its middle band has height 0, which solidRect
    // skips.
    rad = std::min({rad, r.w / 2, r.h / 2});
    SDL_Texture* disc = rad > 0 ? cornerDisc(rad, c) : nullptr;
    if (!disc) return solidRect(r, c);
    // Three bands that do not overlap (so translucent panels blend once) and four corners. In
    // a scaled window the corners and bands round to device pixels differently; an opaque shape
    // lets its bands reach one pixel under the corners so no seam shows.
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int reach = (c.a == 255 && (sx != 1.f || sy != 1.f)) ? 1 : 0;
    // For a 100x60 rectangle with radius 10 and no reach, the bands are 80x10, 100x40 and 80x10,
    // which leaves four 10x10 corners free.
    solidRect({r.x + rad - reach, r.y, r.w - 2 * rad + 2 * reach, rad}, c);
    solidRect({r.x, r.y + rad - reach, r.w, r.h - 2 * rad + 2 * reach}, c);
    solidRect({r.x + rad - reach, r.y + r.h - rad, r.w - 2 * rad + 2 * reach, rad}, c);
    // Both arrays run top left, top right, bottom left, bottom right; the order must agree, since
    // quarter i of the disc goes to corner i.
    SDL_Rect q[4] = {
        {0, 0, rad, rad}, {rad, 0, rad, rad}, {0, rad, rad, rad}, {rad, rad, rad, rad}};
    SDL_Rect d[4] = {{r.x, r.y, rad, rad},
                     {r.x + r.w - rad, r.y, rad, rad},
                     {r.x, r.y + r.h - rad, rad, rad},
                     {r.x + r.w - rad, r.y + r.h - rad, rad, rad}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(renderer_, disc, &q[i], &d[i]);
}

// The map holds plain pointers, so a texture is destroyed before its entry is erased. As endFrame
// calls this on every 60th frame, something last used in frame 100 survives frame 360 and goes in
// frame 420.
void SdlRenderer::evictCached(std::unordered_map<unsigned long long, Cached>& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (frame_ - it->second.lastFrame > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

float SdlRenderer::renderScale() const {
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // Takes the larger axis so that neither gets too little detail. The lower bound also keeps
    // drawText from dividing by zero.
    return std::max(0.25f, std::max(sx, sy));
}

void SdlRenderer::beginFrame(Color clear) {
    // Advanced before any drawing, so that everything used in this frame carries its number.
    ++frame_;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    // Commands are batched: a surface read right after must see them all.
    SDL_RenderFlush(renderer_);
    // A pushClip left without its popClip must not cut the next frame.
    if (!clips_.empty()) {
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // About five seconds at 60 fps: a text that blinks back soon is still there.
    if (frame_ % 60 == 0) {
        textures_.evict(frame_, 300);
        evictCached(tiles_);
        evictCached(discs_);
    }
}

void SdlRenderer::render(Scene& scene, Color clear) {
    beginFrame(clear);
    drawScene(scene, *this);
    endFrame();
}

void SdlRenderer::polygon(const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3) return;
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    verts_.clear();
    indices_.clear();
    for (auto& p : pts) verts_.push_back({{p.x, p.y}, c, {0.f, 0.f}});
    // A fan from the first corner (the shapes are convex). A fan from an inner centre point
    // can be mistaken for axis-aligned rectangles by SDL's software renderer.
    int n = static_cast<int>(pts.size());
    // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4. They do not overlap as long as the
    // shape is convex, so translucent colours blend once.
    for (int i = 1; i + 1 < n; ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlRenderer::fillRect(const Affine& m, const Rect& local, Color color, float radius) {
    if (color.a <= 0.f) return;
    Vec2 size = local.size();
    radius = std::min({radius, size.x * 0.5f, size.y * 0.5f});
    if (axisAligned(m) && m.a > 0.f && m.d > 0.f) {
        Vec2 a = m.apply(local.min), b = m.apply(local.max);
        // The edges are rounded, not the size, so shapes that share an edge meet without gap or
        // overlap: one from 10.4 to 20.6 covers 10 to 21, and its neighbour from 20.6 starts at
        // 21.
        int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
        SDL_Rect r{x0, y0, static_cast<int>(std::lround(b.x)) - x0,
                   static_cast<int>(std::lround(b.y)) - y0};
        int rad = static_cast<int>(std::lround(radius * std::min(m.a, m.d)));
        // The limit keeps the disc texture to 1024 pixels a side; above it the rectangle is drawn
        // with square corners.
        if (rad > 0 && rad <= 512)
            roundedRect(r, rad, toSdl(color));
        else
            solidRect(r, toSdl(color));
        return;
    }
    pts_.clear();
    if (radius <= 0.f) {
        pts_ = {m.apply(local.min), m.apply({local.max.x, local.min.y}), m.apply(local.max),
                m.apply({local.min.x, local.max.y})};
    } else {
        // Corner arcs; more segments for bigger corners on screen.
        float onScreen = radius * std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * renderScale();
        int seg = std::clamp(static_cast<int>(onScreen / 3.f), 3, 16);
        Vec2 centers[4] = {{local.max.x - radius, local.min.y + radius},
                           {local.max.x - radius, local.max.y - radius},
                           {local.min.x + radius, local.max.y - radius},
                           {local.min.x + radius, local.min.y + radius}};
        // With y pointing down, -90 degrees is up, so the arcs run from the top of the upper right
        // corner through lower right and lower left to upper left, in the order of centers. Both
        // ends of each arc are included, and the straight sides arise from joining one arc's end
        // to the next one's start.
        float start[4] = {-90.f, 0.f, 90.f, 180.f};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= seg; ++i) {
                float ang = (start[k] + 90.f * static_cast<float>(i) / static_cast<float>(seg)) *
                            kPi / 180.f;
                pts_.push_back(m.apply(centers[k] + Vec2{std::cos(ang), std::sin(ang)} * radius));
            }
    }
    polygon(pts_, color);
}

void SdlRenderer::texturedQuad(SDL_Texture* tex, int texW, int texH, const Affine& m,
                               const Rect& local, Color color, const Rect& uv, bool snap) {
    SDL_Color c = toSdl(color);
    if (axisAligned(m)) {
        Vec2 a = m.apply(local.min), b = m.apply(local.max);
        // A mirrored matrix swaps the corners, so the rectangle is rebuilt with a positive size
        // and the mirroring is passed on as flip flags below.
        SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y)};
        // Only the position is rounded. The size stays as given, so a texture drawn at its own
        // size is not resampled.
        if (snap) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        // Turns the fractions of uv into texels: 0.25 to 0.75 of a 200-pixel texture becomes x 50
        // and width 100.
        SDL_Rect src{static_cast<int>(std::lround(uv.min.x * static_cast<float>(texW))),
                     static_cast<int>(std::lround(uv.min.y * static_cast<float>(texH))),
                     static_cast<int>(std::lround(uv.size().x * static_cast<float>(texW))),
                     static_cast<int>(std::lround(uv.size().y * static_cast<float>(texH)))};
        if (src.w <= 0 || src.h <= 0) return;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y < a.y ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        return;
    }
    // Vertex colours carry the tint in geometry; keep the texture's own modulation neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // Corners and texture coordinates go round in the same order, and the two triangles share the
    // diagonal from corner 0 to corner 2.
    Vec2 p[4] = {m.apply(local.min), m.apply({local.max.x, local.min.y}), m.apply(local.max),
                 m.apply({local.min.x, local.max.y})};
    SDL_FPoint t[4] = {
        {uv.min.x, uv.min.y}, {uv.max.x, uv.min.y}, {uv.max.x, uv.max.y}, {uv.min.x, uv.max.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, c, t[i]};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlRenderer::drawPicture(const std::string& path, const Affine& m, const Rect& local,
                              Color tint, const Rect& uv) {
    if (tint.a <= 0.f) return;
    bool whole = uv.min == Vec2{0.f, 0.f} && uv.max == Vec2{1.f, 1.f};
    // The exact copy has one texel per target pixel, so this path needs the whole picture, no
    // turning or mirroring and a render scale of 1. If getExact returns nothing, the general path
    // below is tried.
    if (whole && axisAligned(m) && m.a > 0.f && m.d > 0.f && renderScale() == 1.f) {
        // At a steady size the picture is resampled once and then copied without scaling.
        Vec2 a = m.apply(local.min), b = m.apply(local.max);
        int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
        int w = static_cast<int>(std::lround(b.x)) - x0,
            h = static_cast<int>(std::lround(b.y)) - y0;
        if (const TextureCache::Entry* e = textures_.getExact(path, w, h, frame_)) {
            SDL_Color c = toSdl(tint);
            SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(e->texture, c.a);
            SDL_Rect dst{x0, y0, w, h};
            SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
            return;
        }
    }
    // The length of (m.a, m.b) is the horizontal scale even when the picture is turned: a scale of
    // 2 turned by 30 degrees has 1.73 and 1, which gives 2 again.
    float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    float pixelWidth = local.size().x * scaleX * renderScale();
    const TextureCache::Entry* e = textures_.get(path, pixelWidth, frame_);
    if (!e) return;
    texturedQuad(e->texture, e->width, e->height, m, local, tint, uv, false);
}

void SdlRenderer::drawLine(Vec2 a, Vec2 b, float width, Color color, bool roundCaps) {
    if (color.a <= 0.f || width <= 0.f) return;
    Vec2 d = b - a;
    float len = d.length();
    // Too short to have a direction; the division by len below needs this check. Such a line draws
    // nothing, not even its caps.
    if (len < 1e-4f) return;
    // Half the width at a right angle to the line. From (0,0) to (10,0) with width 4 it is (0,2),
    // so the body's corners are (0,2), (10,2), (10,-2) and (0,-2).
    Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    pts_ = {a + n, b + n, b - n, a - n};
    polygon(pts_, color);
    if (!roundCaps) return;
    // Caps are half discs beyond each end.
    float r = width * 0.5f;
    int seg = std::clamp(static_cast<int>(r * renderScale() / 2.f), 4, 12);
    // The caps start at the angle of n and sweep half a turn. For a line pointing right this is 90
    // degrees: the cap at a passes through 180, away from the line, and the one at b starts half a
    // turn later and passes through 360.
    float base = std::atan2(n.y, n.x);
    for (int end = 0; end < 2; ++end) {
        Vec2 c = end == 0 ? a : b;
        float from = end == 0 ? base : base + kPi;
        pts_.clear();
        for (int i = 0; i <= seg; ++i) {
            float ang = from + kPi * static_cast<float>(i) / static_cast<float>(seg);
            pts_.push_back(c + Vec2{std::cos(ang), std::sin(ang)} * r);
        }
        polygon(pts_, color);
    }
}

void SdlRenderer::drawText(const TextLayout& layout, const Affine& m, Vec2 boxTopLeft, Color color,
                           Color modulate) {
    float scale = renderScale();
    bool straight = axisAligned(m) && std::fabs(m.a - 1.f) < 1e-4f && std::fabs(m.d - 1.f) < 1e-4f;
    for (const TextRun& run : layout.runs) {
        Color c = color;
        // modulate applies only to runs with a colour of their own; the others use color exactly
        // as passed in.
        if (run.hasColor) {
            c = {run.color.r * modulate.r, run.color.g * modulate.g, run.color.b * modulate.b,
                 run.color.a * modulate.a};
        }
        if (c.a <= 0.f) continue;
        // Rasterised at the target's pixel size so text stays sharp in a scaled window.
        int px = scale == 1.f
                     ? run.fontSize
                     : static_cast<int>(std::lround(static_cast<float>(run.fontSize) * scale));
        // The colour is baked into the texture (colour modulation is slow in software); only
        // the alpha modulates.
        SDL_Color rgb = toSdl(c);
        const TextureCache::Entry* e =
            textures_.getText(run.text, run.bold, px, rgb.r, rgb.g, rgb.b, frame_);
        if (!e) continue;
        Vec2 tl = boxTopLeft + run.position;
        // The texture is measured in target pixels and has to be brought back to logical units:
        // 120 pixels at scale 1.5 take up 80.
        Vec2 sz{static_cast<float>(e->width) / scale, static_cast<float>(e->height) / scale};
        // The tint is white because the colour is already in the texture. Snapping to whole
        // positions is done only for text that is neither turned nor scaled by m.
        texturedQuad(e->texture, e->width, e->height, m, {tl, tl + sz}, {1.f, 1.f, 1.f, c.a},
                     {{0.f, 0.f}, {1.f, 1.f}}, straight);
    }
}

void SdlRenderer::pushClip(const Rect& s) {
    // Rounded outwards so that partly covered pixels stay visible: 10.6 to 20.2 becomes 10 to 21,
    // a width of 11.
    SDL_Rect r{static_cast<int>(std::floor(s.min.x)), static_cast<int>(std::floor(s.min.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(s.max.x)) - r.x;
    r.h = static_cast<int>(std::ceil(s.max.y)) - r.y;
    if (!clips_.empty()) {
        SDL_Rect out;
        // Without an overlap the entry gets size 0. It is still pushed, so that each popClip finds
        // its partner, and clips nested inside it come out empty too.
        if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = {r.x, r.y, 0, 0};
        r = out;
    }
    // The stack keeps the real rectangle, even an empty one; the substitute below goes to SDL
    // alone and must not be intersected with later clips.
    clips_.push_back(r);
    // An empty clip would mean "no clip" to SDL: keep a 1-pixel-wide rectangle off screen.
    SDL_Rect apply = r.w > 0 && r.h > 0 ? r : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &apply);
}

void SdlRenderer::popClip() {
    // A pop without a matching push is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        // The entry was cut to its enclosing clips when pushed, so it can be set again as it is.
        SDL_Rect r = clips_.back();
        SDL_Rect apply = r.w > 0 && r.h > 0 ? r : SDL_Rect{-10, -10, 1, 1};
        SDL_RenderSetClipRect(renderer_, &apply);
    }
}

}  // namespace qm
