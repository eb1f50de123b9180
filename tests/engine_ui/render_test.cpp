/*
 * Draws small scene trees into a 200x200 offscreen target and checks single pixels against
 * positions and colours worked out by hand. Each test builds its tree under root, calls render()
 * and reads the result back through at(), isColor() or litPixels(). Every frame starts from black,
 * so a black pixel means that nothing visible was drawn there. The renderer keeps its textures
 * between frames, and some tests draw repeatedly to check that the look stays the same, that texts
 * are not rasterised again and that a missing picture is logged once.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "engine/log/log.hpp"
#include "engine/render/draw_scene.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_drawer.hpp"
#include "engine/ui/scroll_view.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/sdl_renderer.hpp"
#include "ui_test_util.hpp"

namespace qm {
namespace {

using test::box;
using test::makeRoot;

struct Rgba {
    int r, g, b, a;
};

// The target must be declared before ctx, which is built on its renderer: members are constructed
// in this order and destroyed in reverse. The logical size equals the target size, so one scene
// unit is one pixel.
struct RenderFixture : ::testing::Test {
    OffscreenRenderer target{200, 200};
    SdlRenderer ctx{target.renderer(), {200.f, 200.f}};
    std::unique_ptr<SceneObject> root = makeRoot();

    void render() {
        ctx.beginFrame(Color::rgb(0, 0, 0));
        drawTree(*root, ctx);
        ctx.endFrame();
    }
    Rgba at(int x, int y) const {
        unsigned char p[4];
        target.pixel(x, y, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares colour only, not alpha. The tolerance applies to each channel and leaves room for
    // rounding in blending.
    bool isColor(int x, int y, int r, int g, int b, int tol = 8) const {
        Rgba p = at(x, y);
        return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
    }
    // An Image without a sprite fills its rectangle with its colour. The scene tree owns it; the
    // reference is for further setup.
    Image& solid(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, Color c) {
        Image& img = box(parent, name, at, size).addComponent<Image>();
        img.setColor(c);
        return img;
    }
    // The right and bottom edges are excluded. A pixel counts when its channels add up to more
    // than 120, which leaves out the faint edges of glyphs.
    int litPixels(Rect r) const {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                Rgba p = at(x, y);
                if (p.r + p.g + p.b > 120) ++n;
            }
        return n;
    }
};

TEST_F(RenderFixture, DrawsImagesWhereTheirTransformsPutThem) {
    ASSERT_TRUE(target.ok()) << target.error();
    solid(*root, "red", {20.f, 20.f}, {40.f, 40.f}, Color::rgb(255, 0, 0));

    // A square turned 45° around its centre is a diamond: its bounding corners stay empty.
    Image& dia = solid(*root, "dia", {150.f, 50.f}, {40.f, 40.f}, Color::rgb(0, 255, 0));
    // The centre pivot puts the diamond's middle at 150,50. Half its diagonal is 20 * 1.414 =
    // 28.3, so 25 to the right is inside, while 17 + 17 = 34 is outside.
    dia.object().rect().pivot = {0.5f, 0.5f};
    dia.object().setRotation(45.f);

    // 10x10 at scale 3 covers 30x30.
    Image& big = solid(*root, "big", {20.f, 120.f}, {10.f, 10.f}, Color::rgb(0, 0, 255));
    big.object().setScale(3.f);

    // Half alpha over black, and a child fading with its parent.
    Image& half = solid(*root, "half", {100.f, 150.f}, {20.f, 20.f}, Color::rgb(255, 255, 255));
    half.object().setAlpha(0.5f);
    // Alpha 0 hides a whole subtree; so does an inactive object.
    Image& hidden = solid(*root, "hidden", {150.f, 150.f}, {20.f, 20.f}, Color::rgb(255, 255, 255));
    hidden.object().setAlpha(0.f);
    solid(hidden.object(), "child", {0.f, 0.f}, {20.f, 20.f}, Color::rgb(255, 255, 255));
    solid(*root, "off", {175.f, 150.f}, {20.f, 20.f}, Color::rgb(255, 255, 255))
        .object()
        .setActive(false);

    render();
    EXPECT_TRUE(isColor(30, 30, 255, 0, 0));
    // The red square covers 20..60: 59 is its last column and 61 is already past it.
    EXPECT_TRUE(isColor(59, 59, 255, 0, 0));
    EXPECT_TRUE(isColor(61, 30, 0, 0, 0));
    EXPECT_TRUE(isColor(150, 50, 0, 255, 0));
    EXPECT_TRUE(isColor(150 + 25, 50, 0, 255, 0));     // the diamond's right point reaches 28
    EXPECT_TRUE(isColor(150 + 17, 50 + 17, 0, 0, 0));  // its bounding corner stays empty
    EXPECT_TRUE(isColor(45, 145, 0, 0, 255));
    // Scaled by 3 from its top-left corner, the blue square covers 20..50 by 120..150, so x 55
    // lies just outside.
    EXPECT_TRUE(isColor(55, 125, 0, 0, 0));
    EXPECT_TRUE(isColor(110, 160, 128, 128, 128, 12));
    EXPECT_TRUE(isColor(160, 160, 0, 0, 0));
    EXPECT_TRUE(isColor(185, 160, 0, 0, 0));
}

TEST_F(RenderFixture, DrawsPicturesTintedAndRoundedPanels) {
    std::string png = test::halfOpaquePng("green.png", 8, 8, 0, 255, 0);
    Image& pic = box(*root, "pic", {100.f, 100.f}, {80.f, 40.f}).addComponent<Image>();
    pic.setSprite(png);
    Image& tinted = box(*root, "tinted", {100.f, 20.f}, {80.f, 40.f}).addComponent<Image>();
    tinted.setSprite(png);
    tinted.setColor(Color::rgb(255, 255, 255, 255));
    // The object's colour multiplies the image's own: white times 128 grey turns the picture's
    // green 255 into 128.
    tinted.object().setColor(Color::rgb(128, 128, 128));
    Image& panel = solid(*root, "panel", {10.f, 160.f}, {60.f, 30.f}, Color::rgb(255, 255, 0));
    panel.setCornerRadius(12.f);

    // Turned a quarter counter-clockwise, the opaque left half ends up at the bottom.
    Image& turned = box(*root, "turned", {40.f, 60.f}, {40.f, 40.f}).addComponent<Image>();
    turned.setSprite(png);
    turned.object().rect().pivot = {0.5f, 0.5f};
    turned.object().setRotation(90.f);
    // And at 30° it goes through textured geometry.
    Image& tilted = box(*root, "tilted", {40.f, 120.f}, {30.f, 30.f}).addComponent<Image>();
    tilted.setSprite(png);
    tilted.object().rect().pivot = {0.5f, 0.5f};
    // After the turn the picture's right points along (0.87, -0.5) on screen. The probe at (-7, 2)
    // from the centre comes to -7.1, in the opaque left half; the one at (7, -5) comes to 8.6, in
    // the transparent right half.
    tilted.object().setRotation(30.f);

    render();
    EXPECT_TRUE(isColor(40, 70, 0, 255, 0));
    EXPECT_TRUE(isColor(40, 50, 0, 0, 0));
    // Left of centre is opaque; the picture's right half, turned up-right, is not.
    EXPECT_TRUE(isColor(33, 122, 0, 255, 0));
    EXPECT_TRUE(isColor(47, 115, 0, 0, 0));
    EXPECT_TRUE(isColor(110, 120, 0, 255, 0));
    EXPECT_TRUE(isColor(170, 120, 0, 0, 0));  // transparent half
    EXPECT_TRUE(isColor(110, 40, 0, 128, 0, 10));
    EXPECT_TRUE(isColor(40, 175, 255, 255, 0));
    // The arc's centre is at 22,172, and 11,161 lies about 15 away from it, beyond the radius of
    // 12. 11,175 is on the straight part of the left edge, which the rounding does not touch.
    EXPECT_TRUE(isColor(11, 161, 0, 0, 0));  // a rounded corner stays empty
    EXPECT_TRUE(isColor(11, 175, 255, 255, 0));

    // After a few frames at a steady size pictures are drawn from a resampled copy: same look.
    for (int i = 0; i < 10; ++i) render();
    EXPECT_TRUE(isColor(110, 120, 0, 255, 0));
    EXPECT_TRUE(isColor(170, 120, 0, 0, 0));
    // The tint must be applied once on this path too: 128 applied twice would give about 64.
    EXPECT_TRUE(isColor(110, 40, 0, 128, 0, 10));
    EXPECT_TRUE(isColor(40, 70, 0, 255, 0));
}

TEST_F(RenderFixture, DrawsTurkishAndCyrillicText) {
    // Both strings need glyphs outside ASCII. Each label gets its own band of the target, so the
    // bands can be counted separately.
    for (auto [name, text, y] : {std::tuple{"tr", "İğşı Çö", 10.f}, {"ru", "Дом Жизни", 60.f}}) {
        Label& l = box(*root, name, {10.f, y}, {180.f, 40.f}).addComponent<Label>();
        l.setText(text);
        l.setFontSize(28.f);
        l.setColor(Color::rgb(255, 255, 255));
    }
    // A rich colour run shows in its colour.
    Label& rich = box(*root, "rich", {10.f, 110.f}, {180.f, 40.f}).addComponent<Label>();
    rich.setText("<color=#ff0000>ЖЖЖ</color>");
    rich.setFontSize(28.f);
    render();
    EXPECT_GT(litPixels({{10.f, 10.f}, {190.f, 50.f}}), 150);
    EXPECT_GT(litPixels({{10.f, 60.f}, {190.f, 100.f}}), 150);
    int red = 0;
    for (int y = 110; y < 150; ++y)
        for (int x = 10; x < 190; ++x) {
            Rgba p = at(x, y);
            // White or grey glyph pixels fail the green limit, so only text drawn in the run's own
            // colour is counted.
            if (p.r > 200 && p.g < 40) ++red;
        }
    EXPECT_GT(red, 50);

    // A second frame of the same texts rasterises nothing new.
    unsigned long before = ctx.textures().textsRasterised();
    render();
    // The counter is a running total, so it is compared with its value after the first frame, not
    // with zero.
    EXPECT_EQ(ctx.textures().textsRasterised(), before);
}

TEST_F(RenderFixture, ScrollViewClipsItsContent) {
    SceneObject& view = box(*root, "view", {0.f, 50.f}, {100.f, 30.f});
    view.addComponent<ScrollView>().setAxes(true, false);
    solid(view, "Content", {0.f, 0.f}, {300.f, 30.f}, Color::rgb(255, 0, 255));
    // Placed outside the view's 0..100 by 50..80 and drawn after it, so a clip left in force would
    // hide this square.
    solid(*root, "after", {120.f, 100.f}, {20.f, 20.f}, Color::rgb(0, 255, 255));
    render();
    EXPECT_TRUE(isColor(50, 60, 255, 0, 255));
    // x 150 is inside the 300 wide content but past the view's right edge at 100.
    EXPECT_TRUE(isColor(150, 60, 0, 0, 0));
    // Clipping ends with the scroll view's subtree.
    EXPECT_TRUE(isColor(130, 110, 0, 255, 255));
}

TEST_F(RenderFixture, LinesRunBetweenTheirPoints) {
    SceneObject& o = box(*root, "line", {0.f, 0.f}, {10.f, 10.f});
    LineDrawer& line = o.addComponent<LineDrawer>();
    line.setColor(Color::rgb(255, 255, 255));
    line.setWidth(6.f);
    // The line follows these points and not the object's 10x10 rectangle. At width 6 it covers
    // about y 97..103, so y 110 stays black.
    line.setPositions({20.f, 100.f}, {180.f, 100.f});
    render();
    EXPECT_TRUE(isColor(100, 100, 255, 255, 255));
    EXPECT_TRUE(isColor(100, 110, 0, 0, 0));
    line.clear();
    render();
    EXPECT_TRUE(isColor(100, 100, 0, 0, 0));
}

TEST_F(RenderFixture, ScreenshotRoundTripsThroughPng) {
    solid(*root, "red", {0.f, 0.f}, {100.f, 200.f}, Color::rgb(255, 0, 0));
    render();
    std::string path = test::tempDir() + "/shot.png";
    ASSERT_TRUE(savePng(target.renderer(), path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 200);
    // The loaded surface may have another pixel layout; RGBA32 fixes the byte order as R, G, B, A
    // on every platform.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    auto* px = static_cast<Uint8*>(rgba->pixels);
    // Rows are pitch bytes apart, which may be more than width * 4. Column 50 lies in the red half
    // and column 150 in the black one.
    EXPECT_EQ(px[50 * rgba->pitch + 50 * 4 + 0], 255);
    EXPECT_EQ(px[50 * rgba->pitch + 150 * 4 + 0], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // A path that cannot be written gives false.
    EXPECT_FALSE(savePng(target.renderer(), "/nonexistent-dir/x.png"));
}

TEST_F(RenderFixture, MissingPictureIsLoggedOnceAndDrawsNothing) {
    // Empties the log first, so that lines from earlier tests are not counted below.
    Log::takeLines();
    Image& img = box(*root, "ghost", {0.f, 0.f}, {100.f, 100.f}).addComponent<Image>();
    img.setSprite("art/definitely-missing.svg");
    render();
    // The second frame asks for the same missing picture again; the failed load must be
    // remembered, or it would be logged twice.
    render();
    EXPECT_TRUE(isColor(50, 50, 0, 0, 0));
    int mentions = 0;
    for (auto& line : Log::takeLines())
        if (line.find("definitely-missing.svg") != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
    // Without a picture the image answers with null and a zero size, so callers must check before
    // using either.
    EXPECT_EQ(img.picture(), nullptr);
    EXPECT_EQ(img.nativeSize(), Vec2{});
}

TEST_F(RenderFixture, SvgIsRasterisedAtTheDrawnSize) {
    std::string svg = test::tempDir() + "/disc.svg";
    FILE* f = fopen(svg.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
        "<circle cx='5' cy='5' r='5' fill='#0000ff'/></svg>",
        f);
    // Closing flushes the text to disk, which must happen before the image loads the file.
    fclose(f);
    Image& img = box(*root, "disc", {20.f, 20.f}, {160.f, 160.f}).addComponent<Image>();
    img.setSprite(svg);
    render();
    // The native size stays the document's 10x10, although the picture is drawn at 160x160.
    EXPECT_EQ(img.nativeSize(), (Vec2{10.f, 10.f}));
    EXPECT_TRUE(isColor(100, 100, 0, 0, 255));
    // The disc has its centre at 100,100 and a radius of 80; this corner point is about 110 away.
    EXPECT_TRUE(isColor(22, 22, 0, 0, 0));  // outside the disc
    // A smooth edge: a nearest-neighbour 10 px picture blown up would show steps of 16 pixels.
    EXPECT_TRUE(isColor(100, 21, 0, 0, 255, 120) || isColor(100, 22, 0, 0, 255, 120));
    EXPECT_GE(ctx.textures().pictures(), 1u);
}

}  // namespace
}  // namespace qm
