// Cold start to the main menu, headless: engine and stores, the loader scene, the main scene
// with its managers and content, and the frames up to the built menu. Virtual time costs only
// the frames' work, so the design's own timed waits add nothing but those frames.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/register_components.hpp"
#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/headless/headless_runner.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace {

void BM_ColdStartToMainMenu(benchmark::State& state) {
    qm::registerAllComponents();
    qm::Log::setStderrLevel(qm::Log::Level::Error);
    qm::Device::setLanguageOverride("en");
    auto dir = std::filesystem::temp_directory_path() / "quillmere-bench-startup";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        qm::Services::reset();
        qm::Services::installLocal(qm::ServiceSettings::fromJsonText("{}"));
        state.ResumeTiming();
        qm::EngineConfig cfg;
        cfg.dataDir = dir.string();
        cfg.assetDir = QM_BUILD_ASSET_DIR;
        cfg.seed = 1;
        qm::Engine engine(cfg);
        std::string error;
        if (!engine.openStores(&error)) state.SkipWithError(error.c_str());
        engine.scenes().setSceneList({"Loader", "Main"});
        engine.scenes().loadNow("Loader");
        qm::HeadlessRunner runner(engine);
        while (engine.scenes().activeName() != "Main") runner.frame();
        // The menu is built half a second after consent.
        runner.advance(0.6);
        benchmark::DoNotOptimize(engine.scenes().active());
    }
}
BENCHMARK(BM_ColdStartToMainMenu)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
