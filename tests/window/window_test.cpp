// The game's window drawing in software, as on a machine without a GPU: its picture at any
// size, the backdrop in the bands, what a frame puts on screen, and where a click lands.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <memory>
#include <set>

#include "engine/input/pointer_input.hpp"
#include "engine/scene/scene_object.hpp"
#include "platform/sdl/render_path.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Each test opens a software window on the same small scene and checks it through pictures, pixel
// counts or the pointer. shot and offscreen both write a PNG into the test's data folder and load
// it in one pixel format, so the two can be compared directly.
class WindowTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // SDL reads this hint when it creates a renderer, so it is set before a test calls open.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // A navy screen with a cream card and a line of text: edges, text and flat colour.
        loadSceneJson(R"({"name": "Main", "root": {"name": "root", "children": [
            {"name": "bg", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
             "components": [{"type": "Image", "color": "#24325A"}]},
            {"name": "card", "position": [0, -200], "size": [400, 160],
             "components": [{"type": "Image", "color": "#FFF8E7", "cornerRadius": 28}],
             "children": [{"name": "text", "size": [360, 60],
                 "components": [{"type": "Label", "text": "Quillmere", "fontSize": 36,
                                 "color": "#1B2A4A"}]}]},
            {"name": "mover", "position": [0, 200], "size": [60, 60],
             "components": [{"type": "Image", "color": "#FF7A59"}]}
        ]}})");
        settle();
    }
    void TearDown() override {
        // The window was built on the fixture's engine, so it goes before the base class tears
        // down.
        window.reset();
        EngineFixture::TearDown();
    }
    void open(int w, int h) {
        window = std::make_unique<SdlWindow>(engine());
        std::string error;
        if (!window->open(w, h, &error)) GTEST_SKIP() << error;
        ASSERT_FALSE(window->accelerated()) << "no display here: the software path draws";
    }
    Picture shot(const std::string& name) {
        std::string file = dataDir() + "/" + name + ".png", error;
        EXPECT_TRUE(window->screenshot(file, &error)) << error;
        return load(file);
    }
    Picture offscreen() {
        std::string file = dataDir() + "/offscreen.png", error;
        EXPECT_TRUE(SdlWindow::renderOffscreen(engine(), file, &error)) << error;
        return load(file);
    }
    // Converts to ARGB8888 because rgb reads 32-bit words, whatever layout the PNG decodes to. A
    // file that cannot be loaded gives null, so tests assert on the picture before reading pixels.
    static Picture load(const std::string& file) {
        Picture png(IMG_Load(file.c_str()));
        return Picture(png ? SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                           : nullptr);
    }
    static Uint32 rgb(const SDL_Surface* s, int x, int y) {
        // pitch counts bytes, so the row is found on a byte pointer before the cast to pixels. The
        // mask drops alpha.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                               y * s->pitch)[x] &
               0xFFFFFFu;
    }
    // Counts the pixels whose colour differs. It walks the size of a, so b must be at least as
    // wide and high.
    static int differences(const SDL_Surface* a, const SDL_Surface* b) {
        int n = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) n += rgb(a, x, y) != rgb(b, x, y);
        return n;
    }
    // Tries ids 1 to 255 and takes the first window with the game's title; null when there is
    // none.
    SDL_Window* sdlWindow() {
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id);
                w && std::string(SDL_GetWindowTitle(w)) == "Quillmere")
                return w;
        return nullptr;
    }
    // Queues the event and pumps at once, so the window has had its turn at it when this returns.
    void sendWindowEvent(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        ev.window.windowID = SDL_GetWindowID(sdlWindow());
        SDL_PushEvent(&ev);
        window->pumpEvents();
    }

    std::unique_ptr<SdlWindow> window;
};

TEST_F(WindowTest, AtTheLogicalSizeTheWindowShowsExactlyTheScreenshotPicture) {
    open(540, 960);
    Picture win = shot("window"), off = offscreen();
    ASSERT_TRUE(win && off);
    ASSERT_EQ(win->w, 540);
    ASSERT_EQ(win->h, 960);
    EXPECT_EQ(differences(win.get(), off.get()), 0);
}

TEST_F(WindowTest, ALandscapeWindowCentresTheScreenAndShowsTheBackdropInTheBands) {
    open(1600, 900);
    Picture win = shot("landscape");
    ASSERT_TRUE(win);
    ASSERT_EQ(win->w, 1600);
    ASSERT_EQ(win->h, 900);
    // 540x960 fits 900 high at 506 wide, centred: x 547..1053.
    EXPECT_EQ(rgb(win.get(), 800, 50), 0x24325Au) << "the screen's own background";
    // Just 13 pixels in from the screen's left edge and 20 up from its bottom, so a screen drawn
    // too small or off centre shows here.
    EXPECT_EQ(rgb(win.get(), 560, 880), 0x24325Au);
    // The bands hold the art: many colours, none of them the black of an empty band.
    for (int x0 : {0, 1060}) {
        // The samples span x 0..539 and 1060..1599, clear of the screen's 547..1053.
        std::set<Uint32> colours;
        int black = 0;
        for (int y = 0; y < 900; y += 7)
            for (int x = x0; x < x0 + 540; x += 7) {
                Uint32 c = rgb(win.get(), x, y);
                colours.insert(c);
                black += c == 0;
            }
        EXPECT_GT(colours.size(), 20u) << "band at " << x0;
        EXPECT_EQ(black, 0) << "band at " << x0;
    }
}

TEST_F(WindowTest, AFrameShowsOnlyWhatChangedAndLeavesNoStalePixels) {
    open(1920, 1080);
    window->render(true);
    EXPECT_EQ(window->pixelsShown(), 1920LL * 1080) << "the first frame shows everything";
    window->render(true);
    EXPECT_EQ(window->pixelsShown(), 0) << "nothing changed";

    SceneObject* mover = find("mover");
    ASSERT_NE(mover, nullptr);
    for (int step = 1; step <= 5; ++step) {
        mover->rect().position = {40.f * static_cast<float>(step), 200.f};
        settle();
        window->render(false);
        EXPECT_GT(window->pixelsShown(), 0) << "step " << step;
        // At 1080 high the scale is 1.125, so a 60-unit square moving 40 units changes about
        // 113x68 pixels. The limit, a twentieth of the window, is 103,680 pixels and leaves room
        // for coarser update rectangles.
        EXPECT_LT(window->pixelsShown(), 1920LL * 1080 / 20) << "step " << step;
    }
    Picture pieces = shot("pieces");
    // Uncovered, the window shows itself whole again: the same picture.
    sendWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    window->render(false);
    EXPECT_EQ(window->pixelsShown(), 1920LL * 1080);
    Picture whole = shot("whole");
    ASSERT_TRUE(pieces && whole);
    EXPECT_EQ(differences(pieces.get(), whole.get()), 0);
}

TEST_F(WindowTest, ClicksLandOnTheLogicalScreenWhereverItSits) {
    struct Case {
        int w, h;
        int clickX, clickY;  // window pixels
        Vec2 logical;
    };
    // At 1600x900 the scale is 0.9375 and the screen starts at x 547, so window x 800 gives (800 -
    // 547) / 0.9375, about 270. At 1080x2400 the scale is 2 and each band is 240 high, so y 2160
    // gives (2160 - 240) / 2 = 960.
    const Case cases[] = {
        {1600, 900, 800, 450, {270.f, 480.f}},  // the middle of a landscape window
        {1600, 900, 547, 0, {0.f, 0.f}},        // the screen's top-left corner
        {1080, 2400, 0, 240, {0.f, 0.f}},       // a tall window has bands above and below
        {1080, 2400, 1080, 2160, {540.f, 960.f}},
    };
    for (const Case& c : cases) {
        open(c.w, c.h);
        window->render(true);
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = SDL_GetWindowID(sdlWindow());
        ev.motion.x = c.clickX;
        ev.motion.y = c.clickY;
        SDL_PushEvent(&ev);
        window->pumpEvents();
        settle();
        Vec2 at = engine().pointer().position();
        // One window pixel is about 1.07 logical units at 1600x900, so the tolerance allows for
        // rounding by a single pixel.
        EXPECT_NEAR(at.x, c.logical.x, 1.2f) << c.w << "x" << c.h;
        EXPECT_NEAR(at.y, c.logical.y, 1.2f) << c.w << "x" << c.h;
        window.reset();
    }
}

TEST_F(WindowTest, AResizedWindowIsShownWholeAtItsNewSize) {
    open(540, 960);
    window->render(true);
    SDL_SetWindowSize(sdlWindow(), 1280, 720);
    window->pumpEvents();
    // Sent by hand as well, so the test does not depend on the video driver reporting the new
    // size.
    sendWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    window->render(false);
    EXPECT_EQ(window->pixelsShown(), 1280LL * 720);
    Picture win = shot("resized");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->w, 1280);
    EXPECT_EQ(win->h, 720);
    // At 720 high the screen is 405 wide and centred, about x 437..842: x 640 lies inside it and x
    // 100 in the left band.
    EXPECT_EQ(rgb(win.get(), 640, 20), 0x24325Au);
    EXPECT_NE(rgb(win.get(), 100, 360), 0x24325Au) << "the band shows the backdrop";
}

TEST(RenderPath, TheGpuDrawsOnlyWhereItIsRealOrAskedFor) {
    struct Case {
        const char* forced;
        const char* video;
        bool device;
        const char* gl;
        bool accelerated;
        bool probes;
    };
    // A forced driver decides without a probe, even with no device, and so do offscreen video and
    // a missing device. Otherwise the probed name decides: an empty one or a software renderer
    // such as llvmpipe means no acceleration.
    const Case cases[] = {
        {"software", "x11", true, "Mesa Intel(R) UHD Graphics 620", false, false},
        {"opengl", "x11", false, "", true, false},
        {"", "offscreen", true, "AMD Radeon RX 6600", false, false},
        {"", "x11", false, "", false, false},
        {"", "x11", true, "", false, true},
        {"", "x11", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
        {"", "wayland", true, "softpipe", false, true},
        {"", "x11", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, true},
        {"", "x11", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", true, true},
    };
    for (const Case& c : cases) {
        int probed = 0;
        RenderPath p = RenderPath::choose(c.forced, c.video, c.device, [&] {
            ++probed;
            return std::string(c.gl);
        });
        EXPECT_EQ(p.accelerated, c.accelerated) << c.forced << "/" << c.video << "/" << c.gl;
        EXPECT_EQ(probed > 0, c.probes) << c.forced << "/" << c.video << "/" << c.gl;
        EXPECT_FALSE(p.reason.empty());
    }
    // No probe is passed here, since a forced driver is settled without one.
    RenderPath forced = RenderPath::choose("opengles2", "x11", false, nullptr);
    EXPECT_EQ(forced.driver, "opengles2");
}

}  // namespace
}  // namespace qm
