// One headless frame of the engine with a busy scene: 2,000 objects, 500 running tweens.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/register_components.hpp"
#include "engine/engine.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/tween/tween_manager.hpp"

namespace {

// Fills a scene, sets looping tweens going on a quarter of its objects and times Engine::frame()
// with a fixed step of 1/60 s. Building the scene and starting the tweens stay outside the timed
// loop.
void BM_HeadlessFrame(benchmark::State& state) {
    qm::registerAllComponents();
    auto dir = std::filesystem::temp_directory_path() / "quillmere-bench-frame";
    std::filesystem::create_directories(dir);
    qm::EngineConfig cfg;
    cfg.dataDir = dir.string();
    cfg.assetDir = QM_BUILD_ASSET_DIR;
    cfg.seed = 1;
    qm::Engine engine(cfg);
    auto scene = std::make_unique<qm::Scene>(engine, "Bench");
    // Borrowed pointers; they stay valid after the scene is moved, because the objects themselves
    // do not move.
    std::vector<qm::SceneObject*> objects;
    for (int p = 0; p < 100; ++p) {
        qm::SceneObject& panel = scene->root().createChild("panel" + std::to_string(p));
        objects.push_back(&panel);
        for (int c = 0; c < 19; ++c)
            objects.push_back(&panel.createChild("item" + std::to_string(c)));
    }
    engine.scenes().activate(std::move(scene));
    qm::TweenManager& tw = engine.tweens();
    for (int i = 0; i < 500; ++i) {
        // The highest index is 499 * 4 = 1996, inside the 2,000 entries. With 20 entries to a
        // panel, five are hit in each: the panel itself and four items.
        qm::SceneObject& o = *objects[static_cast<size_t>(i * 4)];
        auto t = (i % 2) ? tw.scale(o, 1.5f, 0.5) : tw.move(o, {50.f, 80.f}, 0.7);
        // Without loops the tweens would end after 0.5 or 0.7 s, at most about 42 frames, and
        // later frames would time a still scene.
        t->setLoops(-1, qm::LoopType::Yoyo);
    }
    for (auto _ : state) engine.frame(1.0 / 60, 1.0 / 60);
    state.counters["objects"] = static_cast<double>(objects.size());
    state.counters["tweens"] = static_cast<double>(tw.activeCount());
}
BENCHMARK(BM_HeadlessFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
