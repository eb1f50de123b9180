// The window's scaler and change finder: what a software window puts on screen piece by piece
// must be exactly what it would show if it scaled the whole picture every frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/sdl/backdrop.hpp"
#include "platform/sdl/frame_diff.hpp"
#include "platform/sdl/frame_scaler.hpp"

namespace qm {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface make(int w, int h, Uint32 fill = 0xFF000000u) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, fill);
    return s;
}
Uint32& px(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}
// A picture with something different in every pixel, so a misplaced sample shows.
Surface noise(int w, int h, unsigned seed) {
    Surface s = make(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px(s.get(), x, y) = 0xFF000000u | (rng() & 0xFFFFFFu);
    return s;
}
bool samePixels(SDL_Surface* a, SDL_Surface* b, int* badX = nullptr, int* badY = nullptr) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (px(a, x, y) != px(b, x, y)) {
                if (badX) *badX = x;
                if (badY) *badY = y;
                return false;
            }
    return true;
}

TEST(FrameScaler, BlendsNeighboursByDistanceAndKeepsTheEdges) {
    // Black and white, two pixels, stretched to eight: the edges hold their colours and the
    // inside ramps evenly.
    Surface src = make(2, 1);
    px(src.get(), 1, 0) = 0xFFFFFFFFu;
    Surface dst = make(8, 1, 0);
    FrameScaler s;
    s.setGeometry(2, 1, {0, 0, 8, 1});
    s.scale(src.get(), {0, 0, 2, 1}, dst.get(), {0, 0, 8, 1});
    const int expected[8] = {0, 0, 31, 95, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x) {
        EXPECT_NEAR(static_cast<int>(px(dst.get(), x, 0) & 0xFF), expected[x], 1) << "x " << x;
        EXPECT_EQ(px(dst.get(), x, 0) >> 24, 0xFFu) << "alpha stays opaque at x " << x;
    }
}

// After a change to part of the picture, scaling just that part leaves the window exactly as
// scaling the whole new picture would: the pieces a window puts on screen never show seams or
// stale pixels.
TEST(FrameScaler, RescalingTheChangedPartEqualsRescalingTheWhole) {
    struct Case {
        const char* what;
        SDL_Rect target;
        int dstW, dstH;
    };
    const Case cases[] = {
        {"one to one", {0, 0, 54, 96}, 54, 96},
        {"4x, portrait 4K", {0, 0, 216, 384}, 216, 384},
        {"2.25x, centred in a landscape 4K", {62, 0, 122, 216}, 246, 216},
        {"1.125x, full HD landscape", {30, 0, 61, 108}, 121, 108},
        {"half size", {0, 0, 27, 48}, 27, 48},
        {"reaching beyond the surface", {-20, -10, 120, 160}, 60, 100},
    };
    const SDL_Rect changes[] = {{0, 0, 1, 1}, {53, 95, 1, 1}, {10, 20, 7, 3}, {31, 0, 2, 96}};
    for (const Case& c : cases) {
        Surface src = noise(54, 96, 3);
        FrameScaler scaler;
        scaler.setGeometry(54, 96, c.target);
        const SDL_Rect all{0, 0, c.dstW, c.dstH};
        Surface shown = make(c.dstW, c.dstH, 0);
        scaler.scale(src.get(), {0, 0, 54, 96}, shown.get(), all);
        unsigned seed = 20;
        for (const SDL_Rect& r : changes) {
            Surface patch = noise(r.w, r.h, ++seed);
            SDL_Rect at = r;
            SDL_BlitSurface(patch.get(), nullptr, src.get(), &at);
            scaler.scale(src.get(), r, shown.get(), all);
            Surface fresh = make(c.dstW, c.dstH, 0);
            FrameScaler again;
            again.setGeometry(54, 96, c.target);
            again.scale(src.get(), {0, 0, 54, 96}, fresh.get(), all);
            int bx = -1, by = -1;
            EXPECT_TRUE(samePixels(shown.get(), fresh.get(), &bx, &by))
                << c.what << ", change at " << r.x << "," << r.y << ": first difference at " << bx
                << "," << by;
        }
    }
}

TEST(FrameScaler, OneChangedPixelTouchesOnlyItsNeighbourhood) {
    FrameScaler s;
    s.setGeometry(540, 960, {0, 0, 2160, 3840});
    SDL_Rect r = s.affected({100, 200, 1, 1}, {0, 0, 2160, 3840});
    // 4x: the pixel's own 4x4 plus the half-way blends on each side.
    EXPECT_LE(r.w, 8);
    EXPECT_LE(r.h, 8);
    EXPECT_TRUE(r.x <= 400 && r.x + r.w >= 404 && r.y <= 800 && r.y + r.h >= 804);
    // Outside the clip nothing is written.
    SDL_Rect clipped = s.affected({100, 200, 1, 1}, {0, 0, 100, 100});
    EXPECT_TRUE(clipped.w == 0 || clipped.h == 0);
}

TEST(FrameDiff, ReportsTheWholePictureFirstThenOnlyChangedTiles) {
    FrameDiff diff;
    Surface f = make(100, 70);
    ASSERT_EQ(diff.changes(f.get()).size(), 1u);
    EXPECT_TRUE(diff.changes(f.get()).empty()) << "nothing changed";

    px(f.get(), 40, 10) = 0xFFFF0000u;
    auto rects = diff.changes(f.get());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 32);
    EXPECT_EQ(rects[0].y, 0);
    EXPECT_EQ(rects[0].w, 32);
    EXPECT_EQ(rects[0].h, 32);

    // A column of changes through three tile rows is one tall rectangle; the last tile row
    // and column are cut to the picture.
    for (int y = 0; y < 70; ++y) px(f.get(), 99, y) = 0xFF00FF00u;
    rects = diff.changes(f.get());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 96);
    EXPECT_EQ(rects[0].w, 4);
    EXPECT_EQ(rects[0].h, 70);

    diff.reset();
    EXPECT_EQ(diff.changes(f.get()).size(), 1u) << "after a reset the whole picture again";
}

TEST(FrameDiff, EveryChangedPixelIsCoveredAndUnchangedTilesAreNot) {
    FrameDiff diff;
    Surface f = noise(540, 960, 5);
    diff.changes(f.get());
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<SDL_Point> changed;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            SDL_Point p{static_cast<int>(rng() % 540), static_cast<int>(rng() % 960)};
            px(f.get(), p.x, p.y) ^= 0x00010101u;
            changed.push_back(p);
        }
        const auto& rects = diff.changes(f.get());
        long long area = 0;
        for (const SDL_Rect& r : rects) area += static_cast<long long>(r.w) * r.h;
        for (SDL_Point p : changed) {
            bool inside = false;
            for (const SDL_Rect& r : rects) inside = inside || SDL_PointInRect(&p, &r);
            EXPECT_TRUE(inside) << "round " << round << ": " << p.x << "," << p.y;
        }
        // No more than one tile per change (rectangles do not overlap).
        EXPECT_LE(area,
                  static_cast<long long>(changed.size()) * FrameDiff::kTile * FrameDiff::kTile);
    }
}

TEST(Backdrop, CoversTheWindowWithoutChangingItsShape) {
    struct Case {
        int winW, winH;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1600, 900}},        // the art's own shape
        {2560, 1080, {0, -180, 2560, 1440}},   // wider: cut at the top and bottom
        {1080, 1920, {-1167, 0, 3414, 1920}},  // portrait: cut at the sides
    };
    for (const Case& c : cases) {
        SDL_Rect r = Backdrop::cover(480, 270, c.winW, c.winH);
        EXPECT_TRUE(SDL_RectEquals(&r, &c.expected))
            << c.winW << "x" << c.winH << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(Backdrop, WithoutArtTheBandsAreThePlainColourAndTheScreenIsLeftAlone) {
    Surface window = make(400, 200, 0xFF123456u);
    Backdrop none("art/backdrop/no-such-art.svg");
    none.paintBands(window.get(), {150, 0, 100, 200}, SDL_Color{12, 14, 24, 255});
    EXPECT_EQ(px(window.get(), 10, 100) & 0xFFFFFFu, 0x0C0E18u);
    EXPECT_EQ(px(window.get(), 390, 100) & 0xFFFFFFu, 0x0C0E18u);
    EXPECT_EQ(px(window.get(), 200, 100), 0xFF123456u);
}

}  // namespace
}  // namespace qm
