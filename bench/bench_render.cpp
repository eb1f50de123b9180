// Drawing a full play-like screen of 300 objects (panels, pictures, labels, a few turned
// ones) at 540x960 with SDL's software renderer, as headless screenshots do. Text textures
// and picture sizes are cached, so steady frames rasterise nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/sdl_renderer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qm;

// Writes two small pictures to a temporary folder, builds a fixed object tree that shows them and
// times drawing the whole tree offscreen. The PNG path is returned and the SVG path comes back
// through the argument; buildScreen() stores both in its images, so the files must be written
// first. BM_DrawScreen draws one frame before timing to fill the caches, then uses the renderer's
// count of rasterised texts to report whether later frames still made new ones.
std::string writePictures(std::string& svg) {
    fs::path dir = fs::temp_directory_path() / ("qm-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Rows are stepped by pitch, which is in bytes and may be more than 64 * 4. RGBA32
            // means the bytes lie in the order R, G, B, A on any machine.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // A disc of radius 30 around (32, 32), with the edge left out: (32, 3) gives 841 and
            // is opaque, (32, 2) gives 900 and is transparent.
            bool in = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
            p[0] = 230, p[1] = 120, p[2] = 40, p[3] = in ? 255 : 0;
        }
    std::string png = (dir / "disc.png").string();
    IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    svg = (dir / "star.svg").string();
    if (FILE* f = fopen(svg.c_str(), "w")) {
        fputs(
            "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48' viewBox='0 0 48 48'>"
            "<polygon points='24,2 30,18 46,18 33,28 38,45 24,35 10,45 15,28 2,18 18,18' "
            "fill='#f5c542'/></svg>",
            f);
        fclose(f);
    }
    return png;
}

SceneObject& place(SceneObject& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
    SceneObject& o = parent.createChild(name);
    RectTransform& rt = o.rect();
    rt.anchorMin = rt.anchorMax = {0.f, 0.f};
    rt.pivot = {0.5f, 0.5f};
    // The pivot is the centre, so half the size is added to the corner: {20, 20} with size {500,
    // 130} gives {270, 85}. Turned pictures therefore spin about their middle.
    rt.position = topLeft + size * 0.5f;
    rt.size = size;
    return o;
}

// 1 background, 6 opaque rounded panels, then in turn: answer boxes with a bold letter,
// PNG pictures, SVG pictures, rich-text captions and two-line clues, up to 300 objects.
// About one picture in ten is turned (textured geometry); the rest are axis-aligned.
std::unique_ptr<SceneObject> buildScreen(const std::string& png, const std::string& svg) {
    auto root = std::make_unique<SceneObject>("root");
    // Anchors on opposite corners with no extra size make the root cover the whole drawing area.
    root->rect().anchorMin = {0.f, 0.f};
    root->rect().anchorMax = {1.f, 1.f};
    root->rect().size = {0.f, 0.f};
    root->rect().pivot = {0.f, 0.f};
    // Starts at 1 for the background; the root itself is not counted.
    int count = 1;
    place(*root, "bg", {0.f, 0.f}, {540.f, 960.f})
        .addComponent<Image>()
        .setColor(Color::rgb(30, 60, 90));
    for (int i = 0; i < 6; ++i, ++count) {
        Image& p =
            place(*root, "panel" + std::to_string(i), {20.f, 20.f + i * 150.f}, {500.f, 130.f})
                .addComponent<Image>();
        p.setColor(Color::rgb(250, 245, 235));
        p.setCornerRadius(16.f);
    }
    const char* words[] = {"KELİME", "ŞARKI", "ДОМ", "ÇAĞ", "IŞIK", "AĞAÇ", "ÖZGÜR"};
    int n = 0;
    // Five rounds add six objects, as a box counts twice. From 7, 48 such cycles reach 295, then a
    // box, a picture, a star and a caption end at exactly 300. A change to the mix can make the
    // last box overshoot.
    while (count < 300) {
        // Spreads objects without a random source, so each run draws the same screen. For n = 8, x
        // is 30 + 536 % 480 = 86 and y is 30 + 296 = 326. Wide texts may run past the right edge.
        float x = 30.f + static_cast<float>((n * 67) % 480);
        float y = 30.f + static_cast<float>((n * 37) % 880);
        std::string id = std::to_string(n);
        switch (n % 5) {
            case 0: {
                SceneObject& b = place(*root, "box" + id, {x, y}, {56.f, 56.f});
                b.addComponent<Image>().setColor(Color::rgb(168, 203, 94));
                Label& l = place(b, "Text", {0.f, 0.f}, {56.f, 56.f}).addComponent<Label>();
                l.setText(std::string(1, static_cast<char>('A' + n % 26)));
                l.setFontSize(34.f);
                l.setBold(true);
                l.setAlignment(HAlign::Center, VAlign::Middle);
                // The box and the letter inside it are two objects.
                count += 2;
                break;
            }
            case 1: {
                Image& i = place(*root, "pic" + id, {x, y}, {48.f, 48.f}).addComponent<Image>();
                i.setSprite(png);
                // Within this case n is 1, 6, 11 and so on, so this picks 1, 51, 101, 151 and 201.
                // The angle varies: n = 51 gives 663 % 360 = 303 degrees.
                if (n % 50 == 1) i.object().setRotation(static_cast<float>(n * 13 % 360));
                count += 1;
                break;
            }
            case 2: {
                Image& i = place(*root, "star" + id, {x, y}, {40.f, 40.f}).addComponent<Image>();
                i.setSprite(svg);
                if (n % 50 == 2) i.object().setRotation(15.f);
                count += 1;
                break;
            }
            case 3: {
                Label& l = place(*root, "label" + id, {x, y}, {200.f, 30.f}).addComponent<Label>();
                // The number makes each caption a different text, so captions cannot all share one
                // cached texture. For n = 8 the text is "<b>ŞARKI</b> 8".
                l.setText(std::string("<b>") + words[n % 7] + "</b> " + std::to_string(n));
                l.setFontSize(22.f);
                l.setColor(Color::rgb(20, 20, 20));
                count += 1;
                break;
            }
            default: {
                Label& l = place(*root, "clue" + id, {x, y}, {240.f, 60.f}).addComponent<Label>();
                l.setText("Bir ağacın gövdesi ve dalları, Дом Новичков");
                l.setFontSize(18.f);
                l.setColor(Color::rgb(60, 40, 20));
                count += 1;
                break;
            }
        }
        ++n;
    }
    return root;
}

void frame(SdlRenderer& ctx, SceneObject& root) {
    ctx.beginFrame(Color::rgb(0, 0, 0));
    drawTree(root, ctx);
    ctx.endFrame();
}

void BM_DrawScreen(benchmark::State& state) {
    std::string svg;
    std::string png = writePictures(svg);
    auto root = buildScreen(png, svg);
    OffscreenRenderer target(540, 960);
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    // Uses the renderer owned by target, so it must be declared after target and be destroyed
    // before it.
    SdlRenderer ctx(target.renderer(), {540.f, 960.f});
    // The first frame fills the caches, as the first frame of a screen does.
    frame(ctx, *root);
    // Taken after the first frame, so the difference reported below covers the timed frames alone;
    // 0 means the cache served all their texts.
    unsigned long rasterised = ctx.textures().textsRasterised();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame(ctx, *root);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    // For an even number of frames this is the upper of the two middle values: with four, index 2.
    // The test for empty avoids reading a missing entry.
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    // Repeats the limit in buildScreen() by hand; change both together.
    state.counters["objects"] = 300;
    state.counters["text_rasterised_in_steady_frames"] =
        static_cast<double>(ctx.textures().textsRasterised() - rasterised);
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
