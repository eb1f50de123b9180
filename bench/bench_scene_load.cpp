// Loading the main scene with all its art: reading and building the scene, its managers and
// content, and the first picture of the main menu (every picture on it decoded and drawn).
#include <benchmark/benchmark.h>

#include "bench_engine.hpp"
#include "engine/render/picture_store.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/sdl_renderer.hpp"

namespace {

void BM_LoadMainWithArt(benchmark::State& state) {
    std::string error;
    auto engineOwner = qm::bench::makeEngine("quillmere-bench-scene", "EN", error);
    if (!engineOwner) return state.SkipWithError(error.c_str());
    qm::Engine& engine = *engineOwner;
    qm::OffscreenRenderer target(540, 960);
    for (auto _ : state) {
        // Every run starts cold: no decoded picture is kept from the last one.
        qm::PictureStore::instance().clear();
        qm::SdlRenderer renderer(target.renderer(), {540.f, 960.f});
        if (!engine.scenes().loadNow("Main")) return state.SkipWithError("Main does not load");
        engine.frame(0.0, 0.0);
        renderer.render(*engine.scenes().active());
    }
}
BENCHMARK(BM_LoadMainWithArt)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
