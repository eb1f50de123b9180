// The game's analytics upload against the real quillmere-server: events go up in batches, the
// server goes away in the middle of the upload and comes back, and the operator's report then
// counts every event exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/http/http_client.hpp"
#include "engine/prefs/prefs.hpp"
#include "server/server_process.hpp"
#include "services/analytics/analytics_uploader.hpp"
#include "services/analytics/local_analytics.hpp"
#include "services/services_test_support.hpp"

namespace qm::test {
namespace {

using Counts = std::map<std::pair<std::string, std::string>, int>;  // (day, name) -> count

// What the report should print: the events of the game's file, counted by day and name.
Counts countsOfFile(const std::string& file) {
    Counts c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        ++c[{j.value("time", "").substr(0, 10), j.value("event", "")}];
    }
    return c;
}

// "DAY  NAME  COUNT" lines of `quillmere-server analytics report`.
Counts countsOfReport(const std::string& out) {
    Counts c;
    std::istringstream in(out);
    std::string day, name;
    int n = 0;
    while (in >> day >> name >> n) c[{day, name}] += n;
    return c;
}

enum class Outage { Stopped, Killed };

class AnalyticsCollectorTest : public ServicesFixture,
                               public ::testing::WithParamInterface<Outage> {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        ASSERT_TRUE(server.start());
        engine().prefs().setString("uid", "177600000000042");
        analytics = &Services::setAnalytics(std::make_unique<LocalAnalytics>());
        nlohmann::json doc = {{"name", "U"},
                              {"root",
                               {{"name", "U"},
                                {"children",
                                 {{{"name", "up"},
                                   {"components",
                                    {{{"type", "AnalyticsUploader"},
                                      {"firstDelay", 600.0},
                                      {"interval", 600.0}}}}}}}}}};
        loadSceneJson(doc.dump());
        uploader = find("up")->getComponent<AnalyticsUploader>();
        ASSERT_NE(uploader, nullptr);
        pointAtServer();
    }
    void pointAtServer() {
        uploader->url = AnalyticsUploader::collectorUrl("127.0.0.1", server.gamePort());
    }
    // A backlog of distinct events, with a few names repeated, big enough for several batches.
    void log(int from, int to) {
        const std::string padding(200, 'p');
        for (int i = from; i < to; ++i) {
            analytics->logEvent("level_EN_" + std::to_string(i), {{"n", i}, {"pad", padding}});
            if (i % 100 == 0) analytics->logEvent("endset_congr");
        }
    }
    // Frames until `done` holds or nothing is in flight and nothing more starts.
    template <class Done>
    void pumpUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            engine().http().waitForActivity(20);
            frames(1);
            if (done()) return;
            if (!uploader->busy()) {
                frames(1);  // a follow-up batch starts in the next frame
                if (done() || !uploader->busy()) return;
            }
        }
        ADD_FAILURE() << "the upload did not settle";
    }
    void pump() {
        pumpUntil([] { return false; });
    }
    std::string file() { return engine().dataPath(LocalAnalytics::kFileName); }
    std::int64_t fileSize() {
        return static_cast<std::int64_t>(std::filesystem::file_size(file()));
    }
    Counts report() {
        CommandResult r = server.command({"analytics", "report"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return countsOfReport(r.out);
    }

    ServerProcess server;
    LocalAnalytics* analytics = nullptr;
    AnalyticsUploader* uploader = nullptr;
};

TEST_P(AnalyticsCollectorTest, AnUploadCutByTheServerGoingAwayResumesWithoutLossOrDuplicates) {
    log(0, 1200);
    ASSERT_TRUE(uploader->uploadNow());
    // Let the first batches land, then take the server away with the next one under way.
    pumpUntil([&] { return uploader->state().offset > 0 && uploader->busy(); });
    ASSERT_GT(uploader->state().offset, 0);
    ASSERT_LT(uploader->state().offset, fileSize()) << "the backlog went up in one batch";
    if (GetParam() == Outage::Stopped)
        server.stop();
    else
        server.kill();
    pump();
    EXPECT_TRUE(uploader->state().pending());
    EXPECT_LT(uploader->state().offset, fileSize());

    // Written while the server was away.
    log(1200, 1300);
    // The server comes back on a new port with the same data folder; the waiting batch goes
    // again at the next retry, then the rest.
    ASSERT_TRUE(server.start());
    pointAtServer();
    advance(31);
    pump();
    EXPECT_EQ(uploader->state().offset, fileSize());
    EXPECT_FALSE(uploader->state().pending());

    // Every event of the file counted once, per day and name.
    const Counts expected = countsOfFile(file());
    int total = 0;
    for (const auto& [key, n] : expected) total += n;
    ASSERT_EQ(total, 1300 + 13);
    EXPECT_EQ(report(), expected);
    int repeated = 0;  // the same name within a day is counted, not listed twice
    for (const auto& [key, n] : report())
        if (key.second == "endset_congr") repeated += n;
    EXPECT_EQ(repeated, 13);

    // Nothing more to send: another round changes nothing on the server.
    EXPECT_FALSE(uploader->uploadNow());
    EXPECT_EQ(report(), expected);
}

INSTANTIATE_TEST_SUITE_P(Outages, AnalyticsCollectorTest,
                         ::testing::Values(Outage::Stopped, Outage::Killed),
                         [](const ::testing::TestParamInfo<Outage>& p) {
                             return p.param == Outage::Stopped ? "Stopped" : "Killed";
                         });

}  // namespace
}  // namespace qm::test
