// The game against the real game server in the process, on free loopback ports:
//  - one headless frame of the main menu while three start calls are in flight (requests must
//    never hold a frame up);
//  - a content download of one language's file 1 and the reload of the question store.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench_engine.hpp"
#include "engine/http/http_client.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "net/network_manager.hpp"
#include "persistence/content_codec.hpp"
#include "persistence/perm_data.hpp"
#include "server/config_keys.hpp"
#include "server/game_service.hpp"
#include "server/http_front.hpp"
#include "server/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;
// Runs a real server and a real engine in one process, joined over loopback, and times a menu
// frame and a content download. Game's constructor starts LocalServer, writes the ports it got
// into a settings file, then makes the engine and plays frames so that the start call can be
// answered. A null engine marks failure, with the reason in error, and both benchmarks test it
// before they touch gm. The server works on its own thread, while the benchmark drives the client
// through waitForActivity() and frame().
constexpr double kFrame = 1.0 / 60.0;

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes
// unchanged.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The server with the shipped content published, serving on its own thread.
struct LocalServer {
    explicit LocalServer(const fs::path& dir) : store((dir / "server.sqlite").string()) {
        // Port 0 lets the system pick a free port; the real numbers are read back from front after
        // bind().
        settings.accountPort = 0;
        settings.gamePort = 0;
        settings.passwordOpsLimit = 1;
        settings.passwordMemLimit = 8192;
        const fs::path content = fs::path(QM_BUILD_ASSET_DIR) / "content";
        // A file is published when servedNameFor() has a served name for it; others in the folder
        // are passed over.
        for (const auto& entry : fs::directory_iterator(content))
            if (auto served =
                    qm::server::ConfigKeys::servedNameFor(entry.path().filename().string()))
                store.publishContent(*served, readFile(entry.path()), 0);
        // The English file 1 again, changed: a version newer than the shipped copy.
        auto decoded = qm::ContentCodec::decode(readFile(content / "zorvellaDataEN.json"));
        // If the text does not decode, no second version is published. The added space is enough
        // to make the encoded text differ.
        if (decoded.houses) {
            (*decoded.houses)[1][0].question += " ";
            store.publishContent("zorvellaDataEncEn.json",
                                 qm::ContentCodec::encode(*decoded.houses), 1);
        }
        service = std::make_unique<qm::server::GameService>(store, settings);
        service->start();
        front = std::make_unique<qm::server::HttpFront>(*service, settings);
        std::string error;
        // Binding happens here and not on the thread, so the ports are known when the constructor
        // returns and Game can write them down.
        ok = front->bind(error);
        if (ok) thread = std::thread([this] { front->run(); });
    }
    ~LocalServer() {
        // The thread exists only if bind() succeeded; joining one that was not started would
        // throw. Stopping and joining must come before the members go, since destroying a joinable
        // std::thread ends the program.
        if (ok) {
            front->stop();
            thread.join();
        }
    }
    qm::server::ServerSettings settings;
    qm::server::SqliteStore store;
    // Declared after settings and store, which it is built from, so it is destroyed before them.
    // The same holds for front and service.
    std::unique_ptr<qm::server::GameService> service;
    std::unique_ptr<qm::server::HttpFront> front;
    std::thread thread;
    bool ok = false;
};

struct Game {
    // Declared before engine, so the engine is destroyed while the server still exists.
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<qm::Engine> engine;
    qm::GlobalManager* gm = nullptr;
    std::string error;

    explicit Game(const std::string& name) {
        const fs::path dir = fs::temp_directory_path() / (name + "-server");
        // Clears the server database and settings of an earlier run, so the server starts from an
        // empty store.
        fs::remove_all(dir);
        fs::create_directories(dir / "config" / "quillmere");
        server = std::make_unique<LocalServer>(dir);
        if (!server->ok) {
            error = "the server cannot bind";
            return;
        }
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the engine is made.
        std::ofstream(dir / "config" / "quillmere" / "settings.json")
            << R"({"serverHost":"127.0.0.1","accountPort":)" << server->front->accountPort()
            << R"(,"gamePort":)" << server->front->gamePort() << "}";
        // Changes the environment of the whole process; the last argument lets the second
        // benchmark's Game replace the value of the first.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        engine = qm::bench::makeEngine(name, "EN", error);
        if (!engine) return;
        qm::SceneLoadError loadError;
        if (!engine->scenes().loadNow("Main", &loadError)) {
            error = loadError.text();
            // Dropping the engine is what tells the benchmarks that the setup failed.
            engine.reset();
            return;
        }
        settle(6.0);
        gm = qm::GlobalManager::instance;
        if (!gm || !gm->find<qm::NetworkManager>() || !gm->get<qm::NetworkManager>().dateOk) {
            error = "the start call did not reach the server";
            engine.reset();
        }
    }
    // Frames until every request has its answer (at most `seconds` of frames after that).
    void settle(double seconds) {
        // The count follows from seconds alone: settle(6.0) plays about 360 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            engine->http().waitForActivity(5);
            engine->frame(kFrame, kFrame);
        }
    }
};

void BM_MainMenuFrameWithStartCallsInFlight(benchmark::State& state) {
    Game game("quillmere-bench-online-menu");
    if (!game.engine) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    qm::NetworkManager& net = game.gm->get<qm::NetworkManager>();
    // Tuning values only: the versions stay as they are, no download joins in.
    for (auto _ : state) {
        state.PauseTiming();
        // Tops up to three with the clock paused, so the timed frame starts with at least three
        // requests in flight and the cost of starting them is left out.
        while (net.requestsInFlight() < 3)
            net.startProcess(qm::NetworkManager::ACTION_ONLY_SET_DATA);
        state.ResumeTiming();
        game.engine->frame(kFrame, kFrame);
        state.PauseTiming();
        if (net.requestsInFlight() == 0) game.engine->http().waitForActivity(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuFrameWithStartCallsInFlight)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ContentDownloadAndReload(benchmark::State& state) {
    Game game("quillmere-bench-online-content");
    if (!game.engine) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    qm::NetworkManager& net = game.gm->get<qm::NetworkManager>();
    qm::PermData& perm = game.gm->get<qm::PermData>();
    const int published = perm.currentDataENVersion;
    for (auto _ : state) {
        // Going one version back gives downloadData() something newer to fetch. If published is 5,
        // this sets 4, and the pass counts as good only when the version is 5 again.
        perm.setCurrentDataENVersion(published - 1);
        net.downloadData();
        while (net.requestsInFlight() > 0) {
            game.engine->http().waitForActivity(5);
            // A zero step lets answers be handled while game time stands still, so no animation
            // moves on during the download.
            game.engine->frame(0.0, 0.0);
        }
        if (perm.currentDataENVersion != published) {
            state.SkipWithError("the download was not stored");
            return;
        }
    }
}
BENCHMARK(BM_ContentDownloadAndReload)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
