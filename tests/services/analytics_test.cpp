/*
 * Follows analytics events from an EventController in a small scene to whichever service is
 * installed. LocalAnalytics appends them to a file as lines of JSON, which the fixture parses
 * back, while RecordingAnalytics keeps them in memory. The tests that go through the controller
 * install the service before they load the scene; the others call LocalAnalytics directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "services/analytics/local_analytics.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/event_controller.hpp"
#include "services/service_settings.hpp"
#include "services_test_support.hpp"

namespace qm {
namespace {

class AnalyticsTest : public test::ServicesFixture {
  protected:
    // Returns one value per line, or an empty list when the file cannot be opened.
    std::vector<nlohmann::json> lines(const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        std::string l;
        while (std::getline(in, l)) {
            // With exceptions off, a bad line gives a discarded value. It fails the expectation
            // below but is still counted, so the checks on the number of lines stay exact.
            auto j = nlohmann::json::parse(l, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << l;
            out.push_back(j);
        }
        return out;
    }
    EventController& loadController() {
        Scene& s = loadSceneJson(R"({"name": "Main", "root": {"name": "root", "children": [
            {"name": "controller", "components": [{"type": "EventController"}]}]}})");
        settle();
        // The controller belongs to the loaded scene, so a test has to load it again after
        // restart().
        return *s.find("controller")->getComponent<EventController>();
    }
    std::string file() { return dataDir() + "/analytics.jsonl"; }
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesInTheDataFolder) {
    Services::installLocal(ServiceSettings{});
    EventController& ec = loadController();
    ec.logEvent("level_start_TR_001");
    ec.logEvent("ad_impression", {{"ad_platform", "local"},
                                  {"ad_unit_name", std::string("banner")},
                                  {"value", 0.0125},
                                  {"count", 3},
                                  {"big", std::int64_t{1} << 40}});
    auto got = lines(file());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["event"], "level_start_TR_001");
    // Without parameters the key is left out altogether, not written as an empty object.
    EXPECT_FALSE(got[0].contains("params"));
    EXPECT_TRUE(got[0]["time"].get<std::string>().ends_with("Z"));
    const auto& p = got[1]["params"];
    EXPECT_EQ(got[1]["event"], "ad_impression");
    EXPECT_EQ(p["ad_platform"], "local");
    EXPECT_EQ(p["ad_unit_name"], "banner");
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0125);
    // The type is checked as well as the value, because 3 and 3.0 compare equal in JSON values.
    EXPECT_TRUE(p["count"].is_number_integer());
    EXPECT_EQ(p["count"], 3);
    EXPECT_EQ(p["big"].get<std::int64_t>(), std::int64_t{1} << 40);

    // A relaunch appends to the same file.
    restart();
    Services::installLocal(ServiceSettings{});
    loadController().logEvent("share_main");
    got = lines(file());
    // Two old lines and one new one; a file truncated on opening would hold only one.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2]["event"], "share_main");
}

TEST_F(AnalyticsTest, OddInputStillGivesOneValidLine) {
    LocalAnalytics a(file());
    // The byte ff never occurs in valid UTF-8, and c3 begins a two-byte character that is cut off
    // here. nlohmann's dump throws on such text by default. NaN and infinity have no JSON form and
    // must come out as null.
    a.logEvent("bad_\xff_name", {{"text", "caf\xc3"},
                                 {"nan", std::nan("")},
                                 {"inf", std::numeric_limits<double>::infinity()}});
    a.logEvent("");  // dropped with a note
    auto got = lines(file());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]["params"]["nan"].is_null());
    EXPECT_TRUE(got[0]["params"]["inf"].is_null());
    EXPECT_EQ(logCount("an event without a name was dropped"), 1);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenCostsOneLogLineAndNothingElse) {
    // Opening a folder for appending fails even for root, whom permission bits would not stop.
    std::filesystem::create_directories(file());  // a folder where the file should be
    LocalAnalytics a(file());
    EXPECT_NO_THROW(a.logEvent("one"));
    EXPECT_NO_THROW(a.logEvent("two", {{"n", 1}}));
    // Two events fail, but the problem is reported once.
    EXPECT_EQ(logCount("analytics: cannot append to"), 1);
}

TEST_F(AnalyticsTest, TheControllerReachesWhateverServiceIsInstalled) {
    auto& rec = Services::setAnalytics(std::make_unique<RecordingAnalytics>());
    // Set before the scene is loaded, because the test expects the controller to have picked the
    // value up by the time loadController() returns.
    engine().prefs().setInt("rwdCompleted", 4);
    EventController& ec = loadController();
    EXPECT_EQ(ec.rwdCompleted, 4);
    EXPECT_EQ(ec.playTime, 0);
    ec.logEvent("share_game");
    ec.logEvent("ad_impression", {{"currency", "USD"}, {"value", 1.5}});
    ASSERT_EQ(rec.names(), (std::vector<std::string>{"share_game", "ad_impression"}));
    ASSERT_EQ(rec.events[1].params.size(), 2u);
    // std::get throws when the variant holds another type, so these lines check the stored type
    // too.
    EXPECT_EQ(std::get<std::string>(rec.events[1].params[0].value), "USD");
    EXPECT_EQ(std::get<double>(rec.events[1].params[1].value), 1.5);
    // With the recorder installed, nothing may reach the local file.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
}  // namespace qm
