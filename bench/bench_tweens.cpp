// Tween updates alone: 500 endless tweens over 2,000 objects, and a scheduler frame.
#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
using namespace qm;

// Spreads 500 tweens over a tree of 40 rows with 50 children each: index i * 4 gives each pass its
// own object, the last being 499 * 4 = 1996 of 2,000. The i % 5 switch yields 100 of each kind,
// all looping without end so the load does not run out during timing.
static void BM_Tweens500(benchmark::State& st) {
    SceneObject root("root");
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 40; ++i) {
        auto& row = root.createChild("row");
        for (int j = 0; j < 50; ++j) objs.push_back(&row.createChild("o"));
    }
    TweenManager tw;
    std::mt19937_64 rng(1);
    for (int i = 0; i < 500; ++i) {
        SceneObject& o = *objs[i * 4];
        switch (i % 5) {
            case 0:
                tw.move(o, {100.f, 50.f}, 1.0)->setLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                tw.scale(o, 2.f, 0.7)->setLoops(-1, LoopType::Yoyo);
                break;
            case 2:
                tw.fade(o, 0.f, 0.5)->setLoops(-1, LoopType::Yoyo);
                break;
            case 3:
                tw.moveWorld(o, Vec2{10.f, 10.f}, 0.9)->setLoops(-1, LoopType::Yoyo);
                break;
            case 4: {
                auto s = tw.sequence();
                s->append(tw.scale(o, 1.4f, 0.2)).append(tw.scale(o, 1.f, 0.1)).appendCallback([] {
                });
                s->join(tw.rotate(o, 30.f, 0.3));
                s->setLoops(-1);
                break;
            }
        }
    }
    // One zero-length step before timing, so the work of the first update stays out of the
    // measured loop.
    tw.update(0.0);
    for (auto _ : st) tw.update(1.0 / 60.0);
    st.counters["active"] = double(tw.activeCount());
}
BENCHMARK(BM_Tweens500);

static void BM_Scheduler50(benchmark::State& st) {
    Scheduler s;
    int n = 0;
    for (int i = 0; i < 50; ++i) s.everySecond([&] { ++n; });
    // These one-shot timers would need 6e10 steps of 1/60 to come due, so they stay pending
    // throughout the run, while the repeating ones fire now and then.
    for (int i = 0; i < 50; ++i) s.after(1e9, [&] { ++n; });
    for (auto _ : st) s.advance(1.0 / 60.0, 1.0 / 60.0);
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_Scheduler50);
BENCHMARK_MAIN();
