/*
 * Follows remote values from a service through FBaseManager to RemoteDataManager::getData, and
 * checks what the game reads before a fetch, after a good or failed one, and with the service
 * broken. Most tests install a FakeRemoteConfig, call loadController so that the manager hands the
 * service its defaults, start a fetch with initFB and step frames until fetchCompleted is set. The
 * service goes in before the controller loads, because the defaults are registered during that
 * load. Two tests use LocalRemoteConfig with a real address instead, and the last fixture loads
 * the main scenes and lets them start the fetch themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "game/fbase_manager.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/remote_config/local_remote_config.hpp"
#include "services_test_support.hpp"
#include "test_http_server.hpp"

namespace qm {
namespace {

// The scene name is pasted into the JSON unescaped, so it must hold no quotes or backslashes. It
// matters beyond labelling: the one-argument sceneKey takes its prefix from it.
std::string controllerScene(const std::string& sceneName) {
    return R"({"name": ")" + sceneName + R"(", "root": {"name": "root", "children": [
        {"name": "controller", "components": [
            {"type": "FBaseManager"}, {"type": "UMPManager"}, {"type": "EventController"}]}]}})";
}

class RemoteValuesTest : public test::ServicesFixture {
  protected:
    // The controller object with its managers; the GlobalManager is added by hand so the test
    // needs none of the managers of other features.
    FBaseManager& loadController(const std::string& sceneName = "Main") {
        // Activating the new scene replaces the one before, so a test may call this again, but
        // references to the earlier managers must not be used afterwards.
        Scene& s = loadSceneJson(controllerScene(sceneName));
        // The hand-made controller of an earlier scene was never awoken by it, so it did not
        // clear itself.
        GlobalManager::instance = nullptr;
        // EXPECT and not ASSERT, because a gtest ASSERT returns void and this helper has to return
        // a reference.
        SceneObject* o = s.find("controller");
        EXPECT_NE(o, nullptr);
        GlobalManager& gm = o->addComponent<GlobalManager>();
        // The component joins a scene that is already active, so it is awoken by hand before the
        // next frame runs. The settle after it is enough for the defaults to reach the service,
        // with no virtual time passing.
        gm.awake();
        settle();
        return gm.get<FBaseManager>();
    }
    // The default limit of 60 frames is one second of virtual time. Running out of frames is
    // silent, so callers check the flag themselves afterwards. The condition is tested before each
    // frame, so a flag left set by an earlier fetch ends the wait at once.
    void runUntil(const std::function<bool()>& done, int maxFrames = 60) {
        for (int i = 0; i < maxFrames && !done(); ++i) frames();
    }
};

// The defaults are kept twice, in the service and in the manager's defaultsBackup. The first loop
// compares both copies and the public read with the table; the second shows that the backup alone
// is enough.
TEST_F(RemoteValuesTest, EveryKeyReadsItsDefaultBeforeAnyFetch) {
    auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    FBaseManager& fb = loadController();
    const auto& table = RemoteDataManager::defaults();
    // Size, first key and last key pin the table, so adding or removing an entry has to be matched
    // here. It is an ASSERT because front() and back() need a table that is not empty.
    ASSERT_EQ(table.size(), 32u);
    EXPECT_EQ(std::string(table.front().key), "interstitial_level");
    EXPECT_EQ(std::string(table.back().key), "newmainstart");
    EXPECT_EQ(fake.defaults.size(), table.size());
    EXPECT_EQ(fb.defaultsBackup.size(), table.size());
    for (const auto& e : table) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(fake.defaults.at(e.key), e.value);
        EXPECT_EQ(fb.defaultsBackup.at(e.key), e.value);
        EXPECT_EQ(RemoteDataManager::getData(e.key), e.value);
    }
    EXPECT_EQ(RemoteDataManager::getData("bfly_startlevel"), 5000);
    EXPECT_EQ(RemoteDataManager::getData("newmainstart"), 3);

    // A broken service: the kept defaults answer, and an unknown key is 0 with a log line.
    fake.broken = true;
    for (const auto& e : table) EXPECT_EQ(RemoteDataManager::getData(e.key), e.value) << e.key;
    // pullLog drains the engine's log into log_ before the clear. With the clear alone, lines
    // still waiting in the engine would be pulled in by the next logCount.
    pullLog();
    log_.clear();
    EXPECT_EQ(RemoteDataManager::getData("no_such_key"), 0);
    EXPECT_EQ(logCount("RemoteDataManager::getData(\"no_such_key\")"), 1);
}

// The first read has to come before loadController, since it covers the case where no manager
// exists to supply kept defaults. The result is 0 there too, and the log line names the missing
// manager.
TEST_F(RemoteValuesTest, UnknownKeysReadZeroAndWithoutAControllerToo) {
    // The local service with its defaults, but no controller in the scene.
    EXPECT_EQ(RemoteDataManager::getData("no_such_key"), 0);
    EXPECT_EQ(logCount("no FBaseManager on the controller"), 1);
    loadController();
    EXPECT_EQ(RemoteDataManager::getData("interstitial_freq"), 120);
    EXPECT_EQ(RemoteDataManager::getData(""), 0);
}

TEST_F(RemoteValuesTest, RemoteNumbersBecomeThirtyTwoBitIntegers) {
    auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // bfly_target is the one key here that has a default, which is what lets the NaN case show a
    // fallback of 50 instead of 0.
    fake.remoteValues = {{"a", 2.9},   {"b", -2.9},         {"c", 1e12},         {"d", -1e12},
                         {"e", 0.999}, {"f", 2147483647.5}, {"bfly_target", nan}};
    FBaseManager& fb = loadController();
    fb.initFB();
    runUntil([&] { return fb.fetchCompleted; });
    ASSERT_TRUE(fb.fetchedOK);
    EXPECT_EQ(RemoteDataManager::getData("a"), 2);
    EXPECT_EQ(RemoteDataManager::getData("b"), -2);
    EXPECT_EQ(RemoteDataManager::getData("c"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RemoteDataManager::getData("d"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RemoteDataManager::getData("e"), 0);
    EXPECT_EQ(RemoteDataManager::getData("f"), std::numeric_limits<int32_t>::max());
    // Not a number at all: the default stands.
    EXPECT_EQ(RemoteDataManager::getData("bfly_target"), 50);
}

// The prefix is what remains of the scene name without "Main" and the surrounding blanks: "MainDU"
// gives "DU", " Main EN " gives "EN", and plain "Main" leaves the key as it is.
TEST_F(RemoteValuesTest, ScenePrefixComesBeforeTheKey) {
    EXPECT_EQ(RemoteDataManager::sceneKey("Main", "dmnd_countdown_on"), "dmnd_countdown_on");
    EXPECT_EQ(RemoteDataManager::sceneKey("MainDU", "dmnd_countdown_on"), "DUdmnd_countdown_on");
    EXPECT_EQ(RemoteDataManager::sceneKey(" Main EN ", "x"), "ENx");

    auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    fake.remoteValues = {{"dmnd_countdown_on", 1}};
    FBaseManager& du = loadController("MainDU");
    // This overload takes the name from the loaded scene, here "MainDU".
    EXPECT_EQ(RemoteDataManager::sceneKey("dmnd_countdown_on"), "DUdmnd_countdown_on");
    // The Dutch switch has no default: off, whatever the bare key says.
    du.initFB();
    runUntil([&] { return du.fetchCompleted; });
    EXPECT_EQ(RemoteDataManager::getData("dmnd_countdown_on"), 1);
    // The bare key was fetched as 1 just above, so a 0 here shows that a prefixed key does not
    // fall back to the bare one.
    EXPECT_EQ(RemoteDataManager::getData(RemoteDataManager::sceneKey("dmnd_countdown_on")), 0);

    // Until the service supplies it.
    fake.remoteValues = {{"DUdmnd_countdown_on", 1}};
    // The new value can only arrive through another fetch, so initFB has to fetch again even after
    // one has succeeded.
    du.initFB();
    runUntil([&] { return du.fetchCompleted; });
    EXPECT_EQ(RemoteDataManager::getData(RemoteDataManager::sceneKey("dmnd_countdown_on")), 1);

    loadController("Main");
    EXPECT_EQ(RemoteDataManager::sceneKey("dmnd_countdown_on"), "dmnd_countdown_on");
}

// Follows one good launch step by step: dependency check, fetch, activation, then reads. A retry
// after that must change none of the counters.
TEST_F(RemoteValuesTest, LaunchFetchesFreshValuesAndActivatesThem) {
    auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    fake.remoteValues = {{"newmain", 1}, {"bfly_target", 64}};
    FBaseManager& fb = loadController();
    EXPECT_FALSE(fb.fetchedOK);
    fb.initFB();
    // initFB only starts the work. Until a later frame delivers the completion, reads still give
    // the default, which is 0 for newmain.
    EXPECT_FALSE(fb.fetchCompleted);
    EXPECT_EQ(RemoteDataManager::getData("newmain"), 0);
    runUntil([&] { return fb.fetchCompleted; });
    EXPECT_TRUE(fb.fetchedOK);
    EXPECT_EQ(fake.dependencyChecks, 1);
    EXPECT_EQ(fake.fetches, 1);
    // An expiry of zero asks the service for fresh values instead of ones it has cached.
    EXPECT_EQ(fake.lastCacheExpiry, 0.0);
    EXPECT_EQ(fake.activations, 1);
    EXPECT_EQ(logCount("Fetch completed successfully!"), 1);
    EXPECT_EQ(logCount(" Last Fetch Date: "), 1);
    EXPECT_EQ(logCount("Remote data loaded and ready."), 1);
    EXPECT_EQ(RemoteDataManager::getData("newmain"), 1);
    EXPECT_EQ(RemoteDataManager::getData("bfly_target"), 64);
    // A key the fetch did not supply keeps its default beside the fetched ones.
    EXPECT_EQ(RemoteDataManager::getData("newmainstart"), 3);

    // After a success remoteInit stops before the dependency check. The three frames give an
    // unwanted fetch time to show up in the counters.
    fb.remoteInit();
    frames(3);
    EXPECT_EQ(logCount("***ALREADY FETCHED!"), 1);
    EXPECT_EQ(fake.dependencyChecks, 1);
    EXPECT_EQ(fake.fetches, 1);
}

// fetchCompleted means the fetch has ended, and only fetchedOK means it worked. Each case ends
// without success, so nothing is activated and newmain stays 0 although the fake holds 1.
TEST_F(RemoteValuesTest, EveryFetchEndStillCompletesAndReportsTheServiceStatus) {
    // One way for a fetch to end. The outcome decides taskLine, while the status and reason the
    // service reports afterwards decide statusLine.
    struct Case {
        RemoteFetchOutcome outcome;
        RemoteLastFetchStatus status;
        RemoteFetchFailureReason reason;
        const char* taskLine;
        const char* statusLine;  // nullptr: no status line expected
    };
    // The throttled case matches only the first two digits of the year, so it does not depend on
    // the exact time. The last case has a reason that logs no status line.
    const std::vector<Case> cases = {
        {RemoteFetchOutcome::Cancelled, RemoteLastFetchStatus::Failure,
         RemoteFetchFailureReason::Error, "Fetch canceled.", "Fetch failed for unknown reason"},
        {RemoteFetchOutcome::Faulted, RemoteLastFetchStatus::Failure,
         RemoteFetchFailureReason::Throttled, "Fetch encountered an error.",
         "Fetch throttled until 20"},
        {RemoteFetchOutcome::Faulted, RemoteLastFetchStatus::Pending,
         RemoteFetchFailureReason::None, "Fetch encountered an error.",
         "Latest Fetch call still pending."},
        {RemoteFetchOutcome::Faulted, RemoteLastFetchStatus::Failure,
         RemoteFetchFailureReason::Other, "Fetch encountered an error.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskLine + std::string(" / ") + (c.statusLine ? c.statusLine : "-"));
        // Each pass installs a new fake and a new controller, so counters and flags start afresh.
        // The reference is bound inside the loop because it belongs to this pass's service.
        auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
        fake.fetchOutcome = c.outcome;
        fake.infoAfterFetch.lastFetchStatus = c.status;
        fake.infoAfterFetch.lastFetchFailureReason = c.reason;
        fake.infoAfterFetch.throttledEndTime = std::chrono::system_clock::now();
        fake.remoteValues = {{"newmain", 1}};
        FBaseManager& fb = loadController();
        pullLog();
        log_.clear();
        fb.initFB();
        runUntil([&] { return fb.fetchCompleted; });
        EXPECT_TRUE(fb.fetchCompleted);
        EXPECT_FALSE(fb.fetchedOK);
        EXPECT_EQ(logCount(c.taskLine), 1);
        if (c.statusLine) {
            EXPECT_EQ(logCount(c.statusLine), 1);
        }
        EXPECT_EQ(logCount("Remote data loaded and ready."), 0);
        EXPECT_EQ(fake.activations, 0);
        EXPECT_EQ(RemoteDataManager::getData("newmain"), 0);
        // Not fetched yet, so a retry goes ahead.
        fb.remoteInit();
        frames(3);
        // One fetch from initFB and one from the retry: remoteInit is held back by fetchedOK, not
        // by fetchCompleted.
        EXPECT_EQ(fake.fetches, 2);
    }
}

TEST_F(RemoteValuesTest, AnUnavailableServiceNeverFetches) {
    auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    fake.dependencyStatus = RemoteDependencyStatus::Unavailable;
    FBaseManager& fb = loadController();
    fb.initFB();
    // fetchCompleted stays false here, so there is no flag to wait for and a fixed number of
    // frames is run.
    frames(5);
    EXPECT_EQ(fake.fetches, 0);
    EXPECT_FALSE(fb.fetchCompleted);
    EXPECT_EQ(logCount("Could not resolve all remote config dependencies: Unavailable"), 1);
    for (const auto& e : RemoteDataManager::defaults())
        EXPECT_EQ(RemoteDataManager::getData(e.key), e.value);
}

// Takes the real service over a real HTTP request. 5.7 is read as 5, and the string "90" is
// accepted as the number 90.
TEST_F(RemoteValuesTest, FromAnHttpDocumentToTheGame) {
    test::DocumentServer server;
    ASSERT_TRUE(server.running());
    server.serve(R"({"newmain": 1, "newmainstart": 5.7, "interstitial_freq": "90"})");
    LocalRemoteConfig::Config c;
    c.address = server.url();
    Services::setRemoteConfig(std::make_unique<LocalRemoteConfig>(std::move(c)));
    FBaseManager& fb = loadController();
    EXPECT_EQ(RemoteDataManager::getData("newmain"), 0);
    fb.initFB();
    runUntil([&] { return fb.fetchCompleted; });
    ASSERT_TRUE(fb.fetchedOK);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(RemoteDataManager::getData("newmain"), 1);
    EXPECT_EQ(RemoteDataManager::getData("newmainstart"), 5);
    EXPECT_EQ(RemoteDataManager::getData("interstitial_freq"), 90);
    EXPECT_EQ(RemoteDataManager::getData("bfly_target"), 50);

    // A retry right away is throttled and the launch's values stay.
    fb.fetchCompleted = false;
    // fetchIt is called directly because remoteInit would stop at the fetch that already
    // succeeded. The flag was cleared first, or runUntil would return without running a frame.
    fb.fetchIt();
    runUntil([&] { return fb.fetchCompleted; });
    EXPECT_EQ(logCount("Fetch throttled until "), 1);
    // The hit count has not moved, so the service throttled the retry without sending a request.
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(RemoteDataManager::getData("newmain"), 1);
}

// A refused connection ends like a faulted fetch: it completes, fetchedOK stays false, three
// different lines are logged once each, and every default still reads.
TEST_F(RemoteValuesTest, AnUnreachableServerLeavesTheDefaults) {
    LocalRemoteConfig::Config c;
    c.address = test::unreachableUrl();
    Services::setRemoteConfig(std::make_unique<LocalRemoteConfig>(std::move(c)));
    FBaseManager& fb = loadController();
    fb.initFB();
    runUntil([&] { return fb.fetchCompleted; });
    EXPECT_TRUE(fb.fetchCompleted);
    EXPECT_FALSE(fb.fetchedOK);
    EXPECT_EQ(logCount("could not be fetched"), 1);
    EXPECT_EQ(logCount("Fetch encountered an error."), 1);
    EXPECT_EQ(logCount("Fetch failed for unknown reason"), 1);
    for (const auto& e : RemoteDataManager::defaults())
        EXPECT_EQ(RemoteDataManager::getData(e.key), e.value);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Has no loadController, because the main scenes bring their own GlobalManager and managers.
class MainSceneServicesTest : public test::ServicesFixture {};

TEST_F(MainSceneServicesTest, TheMainSceneRegistersEveryDefaultAndPassesTheConsentStep) {
    for (bool dutch : {false, true}) {
        SCOPED_TRACE(dutch ? "MainDU" : "Main");
        auto& fake = Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
        fake.remoteValues = {{"newmain", 1}};
        setEdition(dutch);
        loadScene(dutch ? "MainDU" : "Main");
        // Five virtual seconds let the scene pass its consent step and finish the fetch. The test
        // never calls initFB, so the single fetch counted below was started by the scene.
        advance(5);
        ASSERT_NE(GlobalManager::instance, nullptr);
        ASSERT_NE(GlobalManager::instance->find<FBaseManager>(), nullptr);
        EXPECT_EQ(fake.defaults.size(), RemoteDataManager::defaults().size());
        EXPECT_EQ(logCount("*** UMP PASSED!"), 1);
        EXPECT_EQ(fake.fetches, 1);
        EXPECT_TRUE(GlobalManager::instance->get<FBaseManager>().fetchedOK);
        EXPECT_EQ(RemoteDataManager::getData("newmain"), 1);
        // With the service broken the controller's kept defaults answer.
        fake.broken = true;
        EXPECT_EQ(RemoteDataManager::getData("newmainstart"), 3);
        // In MainDU this asks for DUdmnd_countdown_on, which has no default and so reads 0.
        EXPECT_EQ(RemoteDataManager::getData(RemoteDataManager::sceneKey("dmnd_countdown_on")), 0);
        // logCount searches everything gathered in log_, so without this the second pass would
        // count the consent line of the first pass too.
        log_.clear();
    }
}

}  // namespace
}  // namespace qm
