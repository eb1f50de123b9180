// A frame of the play screen in the game's window while a right word flies into its boxes: the
// engine's frame plus drawing it and putting it on screen. By default at the five window sizes
// below (a phone-sized window, full HD and 4K, landscape and portrait); `--size WxH` measures one
// size instead. Also what putting the whole window on screen again costs at each size. Runs with
// SDL_VIDEODRIVER=offscreen (make bench sets it), so it needs no display and draws in software, as
// a machine without a GPU does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_engine.hpp"
#include "game/global_manager.hpp"
#include "game/letter_control.hpp"
#include "game/question_base.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct WindowSize {
    int width, height;
};

void playFrameDuringFlight(benchmark::State& state, WindowSize size) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-window", "EN", error);
    if (!engineOwner) return state.SkipWithError(error.c_str());
    qm::Engine& engine = *engineOwner;
    if (!engine.scenes().loadNow("Main")) return state.SkipWithError("Main does not load");
    qm::SdlWindow window(engine);
    if (!window.open(size.width, size.height, &error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 300; ++i) engine.frame(kFrame, kFrame);  // past the loading panel
    window.render(true);
    qm::GlobalManager* gm = qm::GlobalManager::instance;
    gm->startGame();
    int frameInFlight = 1000;
    long long shown = 0, frames = 0;
    for (auto _ : state) {
        if (frameInFlight > 100) {
            // Start a fresh flight: spell the answer on screen and submit it.
            state.PauseTiming();
            for (int i = 0; i < 90; ++i) engine.frame(kFrame, kFrame);
            gm->setActionAllowed(true);
            gm->get<qm::LetterControl>().selectedString =
                gm->get<qm::QuestionBase>().getCurrentQuestion(false).answer;
            gm->get<qm::LetterControl>().checkCorrectness();
            frameInFlight = 0;
            state.ResumeTiming();
        }
        engine.frame(kFrame, kFrame);
        window.render(true);
        shown += window.pixelsShown();
        ++frames;
        ++frameInFlight;
    }
    const double windowPixels = static_cast<double>(size.width) * size.height;
    state.counters["shown_of_window"] =
        frames ? static_cast<double>(shown) / static_cast<double>(frames) / windowPixels : 0.0;
    state.counters["gpu"] = window.accelerated() ? 1 : 0;
}

// What a resize or an uncovered window costs: the whole window again, backdrop included, on
// the play screen standing still.
void wholeWindowFrame(benchmark::State& state, WindowSize size) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-window", "EN", error);
    if (!engineOwner) return state.SkipWithError(error.c_str());
    qm::Engine& engine = *engineOwner;
    if (!engine.scenes().loadNow("Main")) return state.SkipWithError("Main does not load");
    qm::SdlWindow window(engine);
    if (!window.open(size.width, size.height, &error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 300; ++i) engine.frame(kFrame, kFrame);
    qm::GlobalManager::instance->startGame();
    for (int i = 0; i < 90; ++i) engine.frame(kFrame, kFrame);
    window.render(true);
    for (auto _ : state) {
        window.invalidate();
        window.render(false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<WindowSize> sizes = {
        {540, 960}, {1920, 1080}, {1080, 1920}, {3840, 2160}, {2160, 3840}};
    // Our own option first; the rest goes to the benchmark library.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        WindowSize one{0, 0};
        const char* value = nullptr;
        if (std::strncmp(argv[i], "--size=", 7) == 0)
            value = argv[i] + 7;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            value = argv[++i];
        if (!value) {
            rest.push_back(argv[i]);
            continue;
        }
        if (std::sscanf(value, "%dx%d", &one.width, &one.height) != 2 || one.width < 1 ||
            one.height < 1 || one.width > 16384 || one.height > 16384) {
            std::fprintf(stderr, "bench_window_play: --size wants WxH, e.g. 1920x1080\n");
            return 2;
        }
        sizes = {one};
    }
    for (WindowSize s : sizes)
        benchmark::RegisterBenchmark(("BM_WindowPlayFrameDuringFlight/" + std::to_string(s.width) +
                                      "x" + std::to_string(s.height))
                                         .c_str(),
                                     playFrameDuringFlight, s)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (WindowSize s : sizes)
        benchmark::RegisterBenchmark(
            ("BM_WindowWholeFrame/" + std::to_string(s.width) + "x" + std::to_string(s.height))
                .c_str(),
            wholeWindowFrame, s)
            ->Unit(benchmark::kMillisecond);
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
