// A frame of the play screen in the SDL window with the software renderer at 540x960 while the
// rewards are on screen: a butterfly resting beside the answer row, the in-game gift box pulsing
// in its slot and the ad strip in the bottom bar. The engine's frame plus drawing and presenting
// it. Runs with SDL_VIDEODRIVER=offscreen (make bench sets it), so it needs no display.
#include <benchmark/benchmark.h>

#include "bench_engine.hpp"
#include "game/global_manager.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/gift_manager.hpp"
#include "services/remote_config/fake_remote_config.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_WindowPlayFrameWithRewards(benchmark::State& state) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-rewards", "EN", error);
    if (!engineOwner) return state.SkipWithError(error.c_str());
    // Butterflies from the first question, every question, staying for the whole run.
    auto& remote = qm::Services::setRemoteConfig(std::make_unique<qm::FakeRemoteConfig>());
    qm::Engine& engine = *engineOwner;
    if (!engine.scenes().loadNow("Main")) return state.SkipWithError("Main does not load");
    qm::SdlWindow window(engine);
    if (!window.open(540, 960, &error)) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 300; ++i) engine.frame(kFrame, kFrame);  // past the loading panel
    remote.defaults["bfly_startlevel"] = 1;
    remote.defaults["bfly_period"] = 1;
    remote.defaults["bfly_time"] = 1e6;
    qm::GlobalManager* gm = qm::GlobalManager::instance;
    gm->get<qm::ButterflyManager>().probe = [](std::function<void(bool)> done) { done(true); };
    gm->startGame();
    gm->get<qm::GiftManager>().showGiftBox();
    for (int i = 0; i < 180; ++i) engine.frame(kFrame, kFrame);  // the butterfly has landed
    if (!gm->get<qm::ButterflyManager>().butterfly->activeInHierarchy())
        return state.SkipWithError("no butterfly on screen");
    for (auto _ : state) {
        engine.frame(kFrame, kFrame);
        window.render(true);
    }
}
BENCHMARK(BM_WindowPlayFrameWithRewards)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
