// A frame of the play screen in the SDL window with the software renderer at 540x960, while a
// right word flies into its boxes: the engine's frame plus drawing and presenting it. Runs with
// SDL_VIDEODRIVER=offscreen (make bench sets it), so it needs no display.
#include <benchmark/benchmark.h>

#include "bench_engine.hpp"
#include "game/global_manager.hpp"
#include "game/letter_control.hpp"
#include "game/question_base.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_WindowPlayFrameDuringFlight(benchmark::State& state) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-window", "EN", error);
    if (!engineOwner) return state.SkipWithError(error.c_str());
    qm::Engine& engine = *engineOwner;
    if (!engine.scenes().loadNow("Main")) return state.SkipWithError("Main does not load");
    qm::SdlWindow window(engine);
    if (!window.open(540, 960, &error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 300; ++i) engine.frame(kFrame, kFrame);  // past the loading panel
    qm::GlobalManager* gm = qm::GlobalManager::instance;
    gm->startGame();
    int frameInFlight = 1000;
    for (auto _ : state) {
        if (frameInFlight > 100) {
            // Start a fresh flight: spell the answer on screen and submit it.
            state.PauseTiming();
            for (int i = 0; i < 90; ++i) engine.frame(kFrame, kFrame);
            gm->actionAllowed = true;
            gm->letterControl->selectedString = gm->questionBase->getCurrentQuestion(false).answer;
            gm->letterControl->checkCorrectness();
            frameInFlight = 0;
            state.ResumeTiming();
        }
        engine.frame(kFrame, kFrame);
        window.render(true);
        ++frameInFlight;
    }
}
BENCHMARK(BM_WindowPlayFrameDuringFlight)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
