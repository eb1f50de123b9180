// The upload of the analytics file to the game server's collector, against a collector of the
// test's own on 127.0.0.1 that keeps batches by id as the real one does. The real server is
// tested in tests/server; this one can lose its answer after storing a batch, refuse with an
// odd status and measure every request, which the real one cannot be made to do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/http/http_client.hpp"
#include "engine/prefs/prefs.hpp"
#include "services/analytics/analytics_uploader.hpp"
#include "services/analytics/local_analytics.hpp"
#include "services_test_support.hpp"
#include "test_http_server.hpp"

namespace qm::test {
namespace {

// Stores each batch once by its id. `Mode::LoseAnswer` stores the batch and then answers with
// an error, as when the connection breaks after the server has taken it.
class Collector {
  public:
    enum class Mode { Accept, LoseAnswer, Refuse };

    Collector() {
        server_.Post(AnalyticsUploader::kPath,
                     [this](const httplib::Request& req, httplib::Response& res) {
                         std::lock_guard lock(m_);
                         ++requests_;
                         maxBody_ = std::max(maxBody_, req.body.size());
                         if (mode_ == Mode::Refuse) {
                             res.status = 503;
                             return;
                         }
                         nlohmann::json j = nlohmann::json::parse(req.body, nullptr, false);
                         if (!j.is_object() || !j["batch"].is_string() || !j["events"].is_array()) {
                             res.status = 400;
                             return;
                         }
                         std::string id = j["batch"];
                         if (!batches_.count(id)) {
                             batches_[id] = j["events"];
                             order_.push_back(id);
                         }
                         if (mode_ == Mode::LoseAnswer) {
                             res.status = 500;
                             return;
                         }
                         res.set_content(R"({"httpStatus":200,"resultCode":1000,"stored":true})",
                                         "application/json");
                     });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~Collector() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + AnalyticsUploader::kPath;
    }
    void setMode(Mode m) {
        std::lock_guard lock(m_);
        mode_ = m;
    }
    // Every stored event's "n" parameter, batch after batch.
    std::vector<int> numbers() {
        std::lock_guard lock(m_);
        std::vector<int> out;
        for (const std::string& id : order_)
            for (const auto& e : batches_[id]) out.push_back(e["params"].value("n", -1));
        return out;
    }
    std::vector<nlohmann::json> events() {
        std::lock_guard lock(m_);
        std::vector<nlohmann::json> out;
        for (const std::string& id : order_)
            for (const auto& e : batches_[id]) out.push_back(e);
        return out;
    }
    size_t batches() {
        std::lock_guard lock(m_);
        return order_.size();
    }
    int requests() {
        std::lock_guard lock(m_);
        return requests_;
    }
    size_t maxBody() {
        std::lock_guard lock(m_);
        return maxBody_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    Mode mode_ = Mode::Accept;
    std::map<std::string, nlohmann::json> batches_;
    std::vector<std::string> order_;
    int requests_ = 0;
    size_t maxBody_ = 0;
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

class AnalyticsUploadTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        engine().prefs().setString("uid", "177600000000001");
        analytics = &Services::setAnalytics(std::make_unique<LocalAnalytics>());
        openScene(collector.url());
    }
    // A scene with only the uploader; its first upload is a second after the start.
    void openScene(const std::string& url) {
        nlohmann::json doc = {{"name", "U"},
                              {"root",
                               {{"name", "U"},
                                {"children",
                                 {{{"name", "up"},
                                   {"components",
                                    {{{"type", "AnalyticsUploader"},
                                      {"url", url},
                                      {"firstDelay", 1.0},
                                      {"interval", 60.0}}}}}}}}}};
        loadSceneJson(doc.dump());
        uploader = find("up")->getComponent<AnalyticsUploader>();
        ASSERT_NE(uploader, nullptr);
    }
    void log(int from, int to, const std::string& padding = {}) {
        for (int i = from; i < to; ++i) {
            AnalyticsParams p{{"n", i}};
            if (!padding.empty()) p.emplace_back("pad", padding);
            analytics->logEvent("level_EN_" + std::to_string(i), p);
        }
    }
    // Frames until the uploader has nothing in flight and nothing more to start.
    void pump() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            engine().http().waitForActivity(20);
            settle();
            if (!uploader->busy()) {
                settle();  // a follow-up batch starts in the next frame
                if (!uploader->busy()) return;
            }
        }
        ADD_FAILURE() << "the upload did not finish";
    }
    std::int64_t fileSize() {
        return static_cast<std::int64_t>(
            std::filesystem::file_size(engine().dataPath(LocalAnalytics::kFileName)));
    }

    Collector collector;
    LocalAnalytics* analytics = nullptr;
    AnalyticsUploader* uploader = nullptr;
};

TEST_F(AnalyticsUploadTest, UploadsFromWhereItStoppedWithTheInstallsIdentity) {
    log(0, 10);
    advance(1.1);
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 10));
    auto events = collector.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[3]["name"], "level_EN_3");
    EXPECT_EQ(events[3]["uid"], "177600000000001");
    EXPECT_FALSE(events[3]["time"].get<std::string>().empty());
    EXPECT_EQ(uploader->state().offset, fileSize());
    EXPECT_FALSE(uploader->state().pending());

    // Nothing new: nothing is sent.
    int before = collector.requests();
    EXPECT_FALSE(uploader->uploadNow());
    EXPECT_EQ(collector.requests(), before);

    log(10, 13);
    advance(60);
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 13));
    EXPECT_EQ(collector.batches(), 2u);
}

TEST_F(AnalyticsUploadTest, ABacklogGoesInBatchesThatFitTheCollectorsLimit) {
    log(0, 1500, std::string(120, 'x'));
    uploader->uploadNow();
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 1500));
    EXPECT_GT(collector.batches(), 2u);
    EXPECT_LE(collector.maxBody(), AnalyticsUploader::kMaxBodyBytes);
}

TEST_F(AnalyticsUploadTest, AnUnreachableServerLosesNothing) {
    openScene(unreachableUrl());
    log(0, 5);
    advance(1.1);
    pump();
    EXPECT_TRUE(uploader->state().pending());
    EXPECT_EQ(uploader->state().offset, 0);
    log(5, 8);
    // The server comes back; the waiting batch goes first, then the rest.
    uploader->url = collector.url();
    advance(31);
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 8));
}

TEST_F(AnalyticsUploadTest, ALostAnswerResendsTheSameBatchWhichIsStoredOnce) {
    collector.setMode(Collector::Mode::LoseAnswer);
    log(0, 4);
    uploader->uploadNow();
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 4));  // the server has it, the game does not know
    EXPECT_TRUE(uploader->state().pending());
    log(4, 6);  // written while the answer was lost
    collector.setMode(Collector::Mode::Accept);
    advance(31);  // the retry
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 6));
    EXPECT_EQ(collector.batches(), 2u);
    EXPECT_FALSE(uploader->state().pending());
}

TEST_F(AnalyticsUploadTest, AGameStoppedMidUploadResumesWithoutLossOrDuplicates) {
    log(0, 20);
    uploader->uploadNow();
    ASSERT_TRUE(uploader->busy());
    // The game goes away with the request in flight: the collector may or may not have it.
    restart();
    Services::setAnalytics(std::make_unique<LocalAnalytics>());
    analytics = nullptr;
    openScene(collector.url());
    EXPECT_TRUE(uploader->state().pending());
    advance(1.1);
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 20));
}

TEST_F(AnalyticsUploadTest, OddFileContentNeverStopsTheUpload) {
    const std::string file = engine().dataPath(LocalAnalytics::kFileName);
    log(0, 2);
    std::ofstream(file, std::ios::app) << "not json\n\n[1,2]\n{\"event\":\"\"}\n";
    log(2, 3);
    // A last line still being written waits for its line break.
    std::ofstream(file, std::ios::app) << R"({"time":"t","event":"level_EN_3","params":{"n":3})";
    uploader->uploadNow();
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 3));
    std::ofstream(file, std::ios::app) << "}\n";
    uploader->uploadNow();
    pump();
    EXPECT_EQ(collector.numbers(), range(0, 4));

    // A file replaced by a shorter one is uploaded from its start.
    std::filesystem::remove(file);
    collector.setMode(Collector::Mode::Accept);
    Log::takeLines();
    log(100, 101);
    uploader->uploadNow();
    pump();
    EXPECT_EQ(collector.numbers().back(), 100);
    EXPECT_TRUE(logHas("shorter than what was uploaded"));
}

TEST_F(AnalyticsUploadTest, AnAnswerWithoutSuccessIsNotTakenForOne) {
    DocumentServer wrong;  // answers 200 with a body that is not the collector's success
    wrong.serve(R"({"httpStatus":200,"resultCode":1001})");
    openScene(wrong.url());
    log(0, 3);
    uploader->uploadNow();
    pump();
    EXPECT_TRUE(uploader->state().pending());
    EXPECT_EQ(uploader->state().offset, 0);
}

}  // namespace
}  // namespace qm::test
