// Loading one language's two shipped content files into the question store: read, decode,
// probe and fill, as at every scene start. Uses the generated content of the build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/content_codec.hpp"
#include "persistence/perm_data.hpp"
#include "persistence/register_persistence_components.hpp"

namespace {

namespace fs = std::filesystem;

// Sets up an engine with a one-object scene holding PermData and QuestionBase, then times
// PermData::loadQuestions() on it again and again. Setup::make() must return true before perm or
// store is used; on false it leaves the reason in why and the benchmark skips itself. The second
// benchmark needs no engine: it reads both texts into memory first, so its time holds
// ContentCodec::decode() without file reading.
struct Setup {
    std::string dataDir;
    std::unique_ptr<qm::Engine> engine;
    // Both pointers are borrowed from the active scene. They stay null when make() fails and
    // dangle once engine is reset.
    qm::PermData* perm = nullptr;
    qm::QuestionBase* store = nullptr;

    bool make(std::string& why) {
        const fs::path content = fs::path(QM_BUILD_ASSET_DIR) / "content";
        // Checked before anything is created: on failure dataDir is still empty, so the destructor
        // has nothing to remove.
        if (!fs::exists(content / "zorvellaData.json") ||
            !fs::exists(content / "zorvellaData2.json")) {
            why = "no generated content in " + content.string() + " (build the content first)";
            return false;
        }
        // The process id keeps two runs at the same time out of each other's folder.
        dataDir = (fs::temp_directory_path() / ("qm-bench-content-" + std::to_string(::getpid())))
                      .string();
        fs::create_directories(dataDir);
        qm::EngineConfig config;
        config.dataDir = dataDir;
        config.assetDir = QM_BUILD_ASSET_DIR;
        config.seed = 1;
        engine = std::make_unique<qm::Engine>(config);
        if (!engine->openStores(&why)) return false;
        // Comes before loadJson(), since the scene text names its components as plain strings.
        qm::registerPersistenceComponents();
        auto doc = nlohmann::json::parse(R"({"name": "Main", "root": {"name": "root", "children": [
            {"name": "controller", "components": [{"type": "PermData"}, {"type": "QuestionBase"}]}]}})");
        qm::SceneLoadError error;
        auto scene = qm::SceneLoader::loadJson(*engine, doc, "bench", error);
        if (!scene) {
            why = error.text();
            return false;
        }
        engine->scenes().activate(std::move(scene));
        qm::SceneObject* controller = engine->scenes().active()->find("controller");
        perm = controller->getComponent<qm::PermData>();
        store = controller->getComponent<qm::QuestionBase>();
        perm->initPermData();
        return true;
    }

    // The engine goes first, so that nothing of it still uses the folder when that is removed. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~Setup() {
        engine.reset();
        std::error_code ec;
        if (!dataDir.empty()) fs::remove_all(dataDir, ec);
    }
};

void BM_LoadTurkishContent(benchmark::State& state) {
    qm::Log::setStderrLevel(qm::Log::Level::Warn);
    Setup setup;
    std::string why;
    if (!setup.make(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        bool ok = setup.perm->loadQuestions();
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            // SkipWithError() does not leave the loop by itself, hence the break.
            state.SkipWithError("the shipped content did not load");
            break;
        }
        qm::Log::takeLines();
    }
    // Read after the loop, so the report shows how many houses the last load left in the store.
    state.counters["houses"] = setup.store->getHaneCount();
}
BENCHMARK(BM_LoadTurkishContent)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The decoder alone on the same two texts, to tell its share from the loader's.
void BM_DecodeTurkishFiles(benchmark::State& state) {
    const fs::path content = fs::path(QM_BUILD_ASSET_DIR) / "content";
    std::string texts[2];
    const char* names[2] = {"zorvellaData.json", "zorvellaData2.json"};
    for (int i = 0; i < 2; ++i) {
        std::ifstream in(content / names[i], std::ios::binary);
        if (!in) {
            state.SkipWithError("no generated content (build the content first)");
            return;
        }
        std::ostringstream s;
        s << in.rdbuf();
        texts[i] = s.str();
    }
    for (auto _ : state) {
        // One iteration decodes both texts, so the reported time is for the pair.
        for (const auto& text : texts) {
            auto decoded = qm::ContentCodec::decode(text);
            benchmark::DoNotOptimize(decoded);
        }
    }
}
BENCHMARK(BM_DecodeTurkishFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
