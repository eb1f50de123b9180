// Loading the main scene with all its art: reading and building the scene, its managers and
// content, and the first picture of the main menu (every picture on it decoded and drawn).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/register_components.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/picture_store.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/sdl/offscreen_renderer.hpp"
#include "platform/sdl/sdl_renderer.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace {

void BM_LoadMainWithArt(benchmark::State& state) {
    qm::registerAllComponents();
    qm::Log::setStderrLevel(qm::Log::Level::Error);
    qm::Services::installLocal(qm::ServiceSettings::fromJsonText("{}"));
    auto dir = std::filesystem::temp_directory_path() / "quillmere-bench-scene";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    qm::EngineConfig cfg;
    cfg.dataDir = dir.string();
    cfg.assetDir = QM_BUILD_ASSET_DIR;
    cfg.seed = 1;
    qm::Engine engine(cfg);
    std::string error;
    if (!engine.openStores(&error)) return state.SkipWithError(error.c_str());
    engine.prefs().setString("gamelang", "EN");
    engine.scenes().setSceneList({"Loader", "Main"});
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
BENCHMARK(BM_LoadMainWithArt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
