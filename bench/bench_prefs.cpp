// Cost of one Prefs set committed to disk (WAL, synchronous=NORMAL: survives a killed process,
// the last commits may be lost on power loss) and of one get.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace {

// A store in a fresh folder beside the build (a real disk, not memory), removed afterwards.
class BenchStore {
  public:
    BenchStore() {
        std::string tmpl = (std::filesystem::current_path() / "bench-prefs-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
        prefs = qm::Prefs::open(dir_ + "/prefs.db", &error);
        if (prefs) {
            // A store of the game's size: a few dozen keys, some long texts.
            for (int i = 0; i < 60; ++i) prefs->setInt("key" + std::to_string(i), i);
            prefs->setString("scoreBoard", std::string(4000, 's'));
        }
    }
    ~BenchStore() {
        prefs.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<qm::Prefs> prefs;
    std::string error;

  private:
    std::string dir_;
};

void BM_PrefsSetIntCommitted(benchmark::State& state) {
    BenchStore store;
    if (!store.prefs) {
        state.SkipWithError(store.error.c_str());
        return;
    }
    int v = 0;
    for (auto _ : state) {
        if (!store.prefs->setInt("diamonds", ++v)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_PrefsSetIntCommitted)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsSetStringCommitted(benchmark::State& state) {
    BenchStore store;
    if (!store.prefs) {
        state.SkipWithError(store.error.c_str());
        return;
    }
    std::string text(200, 'x');
    int v = 0;
    for (auto _ : state) {
        text[0] = static_cast<char>('a' + (++v % 26));
        if (!store.prefs->setString("inboxData", text)) state.SkipWithError("set failed");
    }
}
BENCHMARK(BM_PrefsSetStringCommitted)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.prefs) {
        state.SkipWithError(store.error.c_str());
        return;
    }
    store.prefs->setInt("diamonds", 250);
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->getInt("diamonds"));
}
BENCHMARK(BM_PrefsGetInt)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
