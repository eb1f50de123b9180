/*
 * Checks how LocalRemoteConfig gets a JSON document over HTTP or from a file and turns it into
 * numeric values. A fetch only stores the document; activate() then makes its values the current
 * ones, with the defaults filling in for missing keys. Completions arrive on later frames, so the
 * fixture's helpers start a request and run frames until the answer is there. Throttling and cache
 * age are measured on the fixture's own clock, which tests move by hand instead of waiting. Failed
 * fetches must leave the active values as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "services/remote_config/local_remote_config.hpp"
#include "services_test_support.hpp"
#include "test_http_server.hpp"

namespace qm {
namespace {

class LocalRemoteConfigTest : public test::ServicesFixture {
  protected:
    // The service reads time through a lambda that holds the fixture, so it must not outlive the
    // test. The defaults, newmain 0 and bfly_target 50, are what the tests see when no remote
    // value is active.
    std::unique_ptr<LocalRemoteConfig> make(std::string address, double interval = 60.0) {
        LocalRemoteConfig::Config c;
        c.address = std::move(address);
        c.minimumFetchIntervalSeconds = interval;
        c.clock = [this] { return clock_; };
        auto rc = std::make_unique<LocalRemoteConfig>(std::move(c));
        rc->setDefaults({{"newmain", 0}, {"bfly_target", 50}});
        return rc;
    }

    // Runs one fetch to its end.
    RemoteFetchOutcome fetch(LocalRemoteConfig& rc, double cacheExpiry = 0) {
        // Stays empty until the completion runs, which lets the helper tell a missing answer from
        // any real outcome.
        std::optional<RemoteFetchOutcome> got;
        rc.fetch(cacheExpiry, [&](RemoteFetchOutcome o) { got = o; });
        EXPECT_FALSE(got.has_value()) << "a completion ran inside fetch()";
        // The wait is capped at 20 frames so that a lost completion fails the test instead of
        // hanging it.
        for (int i = 0; i < 20 && !got; ++i) frames();
        EXPECT_TRUE(got.has_value());
        // No test expects Cancelled, so a missing completion cannot pass for a good result.
        return got.value_or(RemoteFetchOutcome::Cancelled);
    }
    // Returns whether the active values changed, not whether the call worked: activating with
    // nothing new gives false.
    bool activate(LocalRemoteConfig& rc) {
        std::optional<bool> changed;
        rc.activate([&](bool c) { changed = c; });
        frames();
        EXPECT_TRUE(changed.has_value());
        return changed.value_or(false);
    }
    std::string writeDoc(const std::string& text) {
        std::string path = dataDir() + "/remote.json";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a fetch can read it.
        std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
        return path;
    }

    // In seconds, like the fetch interval. It starts well above zero so that a test can also turn
    // it back.
    double clock_ = 1000.0;
};

TEST_F(LocalRemoteConfigTest, FetchedValuesCountOnlyAfterActivation) {
    test::DocumentServer server;
    ASSERT_TRUE(server.running());
    server.serve(R"({"newmain": 1, "bfly_target": 75.9, "extra": 3})");
    auto rc = make(server.url());
    EXPECT_EQ(rc->value("newmain"), 0.0);
    // A key with neither a default nor a remote value gives an empty optional, not 0.
    EXPECT_EQ(rc->value("unknown"), std::nullopt);

    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(rc->info().lastFetchStatus, RemoteLastFetchStatus::Success);
    // Fetched, not yet active.
    EXPECT_EQ(rc->value("newmain"), 0.0);
    EXPECT_EQ(rc->value("extra"), std::nullopt);

    EXPECT_TRUE(activate(*rc));
    EXPECT_EQ(rc->value("newmain"), 1.0);
    EXPECT_EQ(rc->value("bfly_target"), 75.9);
    EXPECT_EQ(rc->value("extra"), 3.0);
    // Activating again without a new fetch changes nothing.
    EXPECT_FALSE(activate(*rc));

    // A later document without a key gives that key its default back once activated.
    clock_ += 61;
    server.serve(R"({"bfly_target": 80})");
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    // The new document is fetched but not active, so the value from the first one still holds.
    EXPECT_EQ(rc->value("newmain"), 1.0);
    EXPECT_TRUE(activate(*rc));
    EXPECT_EQ(rc->value("newmain"), 0.0);
    EXPECT_EQ(rc->value("bfly_target"), 80.0);
}

TEST_F(LocalRemoteConfigTest, FileAddressesAndDocumentRules) {
    // Booleans become 1 or 0 and the numeric string "12.5" becomes 12.5. The text "x", the array
    // and the object are skipped, which makes the 3 in the log line.
    std::string path = writeDoc(
        R"({"newmain": true, "a": false, "b": "12.5", "c": "x", "d": [1], "e": {"f": 1}})");
    // A plain path and a file address must lead to the same document.
    for (const std::string& address : {path, "file://" + path}) {
        auto rc = make(address);
        EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed) << address;
        EXPECT_TRUE(activate(*rc));
        EXPECT_EQ(rc->value("newmain"), 1.0);
        EXPECT_EQ(rc->value("a"), 0.0);
        EXPECT_EQ(rc->value("b"), 12.5);
        EXPECT_EQ(rc->value("c"), std::nullopt);
        EXPECT_EQ(logCount("3 value(s) at " + path + " are not numbers"), 1);
    }
}

TEST_F(LocalRemoteConfigTest, BadDocumentsAndUnreachableAddressesKeepTheValues) {
    test::DocumentServer server;
    ASSERT_TRUE(server.running());
    const std::string file = dataDir() + "/remote.json";
    // An empty bad means that nothing is prepared, so only the defaults can be kept. The status
    // matters only for the cases that go through the server.
    struct Case {
        const char* what;
        std::string address;
        std::string bad;  // served or written after a good document was activated
        int status;
        const char* logPart;
    };
    // The error status case carries a valid document with newmain 1, so it also shows that the
    // body of a failed answer is not used. The huge documents hold the limit in x characters plus
    // 11 bytes of JSON around them, which puts them just over it.
    const std::vector<Case> cases = {
        {"not JSON", server.url(), "{\"newmain\": 1", 200, "is not usable (not valid JSON)"},
        {"an array", server.url(), "[1, 2]", 200, "is not usable (not a JSON object)"},
        {"error status", server.url(), R"({"newmain": 1})", 500, "could not be fetched (HTTP 500)"},
        {"broken file", file, "{{{", 0, "is not usable (not valid JSON)"},
        {"nobody listening", test::unreachableUrl(), "", 0, "could not be fetched"},
        {"missing file", dataDir() + "/none.json", "", 0, "could not be fetched"},
        // Read as a file, a FIFO would block the start until something writes to it.
        {"a FIFO", dataDir() + "/fifo.json", "", 0, "not a regular file"},
        // Far beyond any document: refused before it is held in memory, not parsed.
        {"huge file", file,
         "{\"pad\": \"" + std::string(LocalRemoteConfig::kMaxDocumentBytes, 'x') + "\"}", 0,
         "larger than"},
        {"huge answer", server.url(),
         "{\"pad\": \"" + std::string(LocalRemoteConfig::kMaxDocumentBytes, 'x') + "\"}", 200,
         "could not be fetched (the answer is larger than"},
    };
    // The FIFO must exist before its case runs, or that case would only repeat the missing file.
    ASSERT_EQ(::mkfifo((dataDir() + "/fifo.json").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rc = make(c.address);
        const bool seeded = !c.bad.empty();
        if (seeded) {
            // A good document first, so "keeps the values" means the activated ones.
            if (c.address == file)
                writeDoc(R"({"bfly_target": 70})");
            else
                server.serve(R"({"bfly_target": 70})");
            ASSERT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
            ASSERT_TRUE(activate(*rc));
            if (c.address == file)
                writeDoc(c.bad);
            else
                server.serve(c.bad, c.status);
            // Moves past the 60 second interval. Otherwise the second fetch would fail as
            // Throttled and not as Error.
            clock_ += 61;
        }
        pullLog();
        log_.clear();

        EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Faulted);
        EXPECT_EQ(rc->info().lastFetchStatus, RemoteLastFetchStatus::Failure);
        EXPECT_EQ(rc->info().lastFetchFailureReason, RemoteFetchFailureReason::Error);
        EXPECT_EQ(logCount(c.logPart), 1);
        EXPECT_EQ(logCount("remote config:"), 1) << "one line per failure";
        // A failed fetch leaves nothing waiting to be activated.
        EXPECT_FALSE(activate(*rc));
        EXPECT_EQ(rc->value("newmain"), 0.0);
        // A seeded case keeps the activated 70, the others the default 50.
        EXPECT_EQ(rc->value("bfly_target"), seeded ? 70.0 : 50.0);
    }
}

TEST_F(LocalRemoteConfigTest, NetworkFetchesAreThrottledAndTheCacheAnswersWithinItsExpiry) {
    test::DocumentServer server;
    ASSERT_TRUE(server.running());
    server.serve(R"({"newmain": 1})");
    auto rc = make(server.url(), 60.0);
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);

    // Only 59 of the 60 seconds have passed, so this fetch is refused and the server sees no
    // second hit.
    clock_ += 59;
    server.serve(R"({"newmain": 2})");
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Faulted);
    EXPECT_EQ(server.hits(), 1);
    RemoteFetchInfo info = rc->info();
    EXPECT_EQ(info.lastFetchStatus, RemoteLastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, RemoteFetchFailureReason::Throttled);
    // The end time is given on the system clock, not the test clock. One second remains, and the
    // upper bound of two leaves room for rounding.
    auto left = info.throttledEndTime - std::chrono::system_clock::now();
    EXPECT_GT(left, std::chrono::milliseconds(0));
    EXPECT_LE(left, std::chrono::seconds(2));
    EXPECT_EQ(logCount("fetch throttled for another 1 s"), 1);
    // The throttled fetch did not throw away what the first one brought.
    EXPECT_TRUE(activate(*rc));
    EXPECT_EQ(rc->value("newmain"), 1.0);

    // Within the cache expiry the last fetch answers without the network.
    EXPECT_EQ(fetch(*rc, 3600), RemoteFetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);

    // Exactly 60 seconds have now passed, which is enough: the limit itself is no longer
    // throttled.
    clock_ += 1;
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 2);
    EXPECT_TRUE(activate(*rc));
    EXPECT_EQ(rc->value("newmain"), 2.0);

    // A clock that runs backwards (a new engine) does not lock fetching out.
    clock_ = 0;
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 3);
}

TEST_F(LocalRemoteConfigTest, NoAddressMeansNoRemoteValues) {
    auto rc = make("");
    // Having no address is a normal setup and not an error, so the fetch completes and the
    // defaults stay.
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(logCount("no address is set"), 1);
    EXPECT_FALSE(activate(*rc));
    EXPECT_EQ(rc->value("bfly_target"), 50.0);
    // One second later a network fetch would be throttled; without an address it completes again,
    // and the notice is not logged twice.
    clock_ += 1;
    EXPECT_EQ(fetch(*rc), RemoteFetchOutcome::Completed);
    EXPECT_EQ(logCount("no address is set"), 1);
}

TEST_F(LocalRemoteConfigTest, NoCompletionAfterTheServiceIsGone) {
    std::string path = writeDoc(R"({"newmain": 1})");
    auto rc = make(path);
    bool ran = false;
    rc->fetch(0, [&](RemoteFetchOutcome) { ran = true; });
    rc->checkDependencies([&](RemoteDependencyStatus) { ran = true; });
    // Both completions are still waiting when the service goes. They must be dropped, since their
    // callers may be gone as well.
    rc.reset();
    frames(2);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(LocalRemoteConfigTest, AddressesReachTheLogWithoutCredentialsOrQuery) {
    test::DocumentServer server;
    ASSERT_TRUE(server.running());
    server.serve(R"({"newmain": 1})");
    const std::string withUser = "http://player:s3cr3tpw@" + server.url().substr(7) + "?key=k3yv4l";
    const std::string nobody =
        "http://player:s3cr3tpw@" + test::unreachableUrl().substr(7) + "?key=k3yv4l#frag";
    // The query is no part of the file name: the log must name none.json without it.
    const std::string fileWithQuery = "file://" + dataDir() + "/none.json?token=t0k3n";
    for (const std::string& address : {withUser, nobody, fileWithQuery}) {
        SCOPED_TRACE(address);
        auto rc = make(address);
        fetch(*rc);
        clock_ += 61;
    }
    // Each was logged (the fetched one, the two failures), never with what they carry.
    EXPECT_GE(logCount("127.0.0.1"), 2);
    EXPECT_EQ(logCount("none.json could not be fetched"), 1);
    for (const char* secret : {"s3cr3tpw", "player", "k3yv4l", "t0k3n", "frag"})
        EXPECT_EQ(logCount(secret), 0) << secret;
}

}  // namespace
}  // namespace qm
