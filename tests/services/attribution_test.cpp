// Attribution events and their once-per-install milestones.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>

#include "engine/prefs/prefs.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/attribution/local_attribution.hpp"
#include "services/attribution/recording_attribution.hpp"
#include "services/event_controller.hpp"
#include "services/service_settings.hpp"
#include "services_test_support.hpp"

namespace qm::test {
namespace {

// Each test starts with a recording attribution service in place and one scene holding a single
// EventController, and reads the tokens that the controller sent.
class AttributionTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The recorder goes in before the scene opens, so an event sent during loading would also
        // show up in the exact token lists below.
        attribution = &Services::setAttribution(std::make_unique<RecordingAttribution>());
        openScene();
    }
    // Also called after restart(), since events must then be fetched again from the new scene. The
    // recorder is not set again: the tests go on using the same attribution pointer.
    void openScene() {
        loadSceneJson(R"({"name": "A", "root": {"name": "A", "children": [
            {"name": "c", "components": [{"type": "EventController"}]}]}})");
        settle();
        events = find("c")->getComponent<EventController>();
        ASSERT_NE(events, nullptr);
    }
    static std::string tok(const std::string& role) { return EventController::defaultToken(role); }

    RecordingAttribution* attribution = nullptr;
    EventController* events = nullptr;
};

// Twelve levels give fourteen events: one every-question event per level, with the milestone
// following directly after levels 5 and 10.
TEST_F(AttributionTest, QuestionMilestonesGoOutOncePerInstall) {
    const std::string every = tok("everyQuestion");
    for (int level = 1; level <= 12; ++level) events->trackLevel(level);
    EXPECT_EQ(
        attribution->tokens(),
        (std::vector<std::string>{every, every, every, every, every, tok("question5"), every, every,
                                  every, every, every, tok("question10"), every, every}));
    // Index 5 is the sixth event, sent right after the fifth every-question one. A milestone
    // carries its own token as the transaction id.
    EXPECT_EQ(attribution->events[5].transactionId, tok("question5"));
    // This saved flag is what makes the milestone unique per install: it is stored under the token
    // and outlives the restart below.
    EXPECT_EQ(engine().prefs().getInt("ADJUSTEVENT_" + tok("question5")), 1);

    // A loaded game that lowered the count reaches 5 again: only the every-question event.
    attribution->events.clear();
    restart();
    openScene();
    events->trackLevel(5);
    EXPECT_EQ(attribution->tokens(), std::vector<std::string>{every});
    // Every milestone of the list has its own token.
    std::set<std::string> milestones;
    for (int level : EventController::kLevelMilestones)
        milestones.insert(tok("question" + std::to_string(level)));
    // A set drops duplicates, so two milestones sharing a token would make it smaller than the
    // list.
    EXPECT_EQ(milestones.size(), std::size(EventController::kLevelMilestones));
}

// Each completed video sends the every-question token too, and the running count decides when a
// rewarded milestone follows.
TEST_F(AttributionTest, RewardedVideosCountAcrossRestarts) {
    const std::string every = tok("everyQuestion");
    events->trackRewardedCompleted();
    EXPECT_EQ(attribution->tokens(), std::vector<std::string>{every});
    events->trackRewardedCompleted();
    EXPECT_EQ(attribution->tokens(), (std::vector<std::string>{every, every, tok("rewarded2")}));
    restart();
    openScene();
    // The controller is a new one here, so the 2 can only come from saved state.
    EXPECT_EQ(events->rwdCompleted, 2);
    attribution->events.clear();
    // The count goes on from 2 through 3, 4 and 5, so the rewarded5 milestone comes after the
    // third event of this run.
    for (int i = 0; i < 3; ++i) events->trackRewardedCompleted();
    EXPECT_EQ(attribution->tokens(),
              (std::vector<std::string>{every, every, every, tok("rewarded5")}));
}

TEST(AttributionTokens, DefaultsAreDistinctServiceShapedAndSettingsWin) {
    std::vector<std::string> roles{"everyQuestion", "butterflyTarget", "butterfly44",
                                   "butterfly100"};
    for (int l : EventController::kLevelMilestones) roles.push_back("question" + std::to_string(l));
    for (int r : EventController::kRewardedMilestones)
        roles.push_back("rewarded" + std::to_string(r));
    std::set<std::string> seen;
    for (const std::string& role : roles) {
        std::string t = EventController::defaultToken(role);
        EXPECT_EQ(t.size(), 6u) << role;
        for (char c : t) EXPECT_TRUE(std::islower(c) || std::isdigit(c)) << role;
        seen.insert(t);
    }
    // Equal sizes mean that no two roles share a default token, which would merge their events.
    EXPECT_EQ(seen.size(), roles.size());
    EXPECT_EQ(EventController::defaultToken("app").size(), 12u);

    // A string in the settings replaces the default token. The number 7 is not a string, so
    // question10 keeps its default.
    ServiceSettings s = ServiceSettings::fromJsonText(
        R"({"attributionTokens": {"question5": "abc123", "question10": 7}})");
    EXPECT_EQ(EventController::token(s, "question5"), "abc123");
    EXPECT_EQ(EventController::token(s, "question10"), EventController::defaultToken("question10"));
}

TEST_F(AttributionTest, TheLocalServiceKeepsEventsWithTheAnalytics) {
    auto& recorded = Services::setAnalytics(std::make_unique<RecordingAnalytics>());
    // This replaces the fixture's recorder, so the attribution pointer must not be used from here
    // on. The controller made in SetUp still reaches the new service.
    Services::setAttribution(std::make_unique<LocalAttribution>());
    events->eventCall("tok001");
    events->eventCall("tok001");
    events->eventCallNoUnique("tok002");
    // Three calls leave two events: the repeated eventCall with tok001 is dropped, while
    // eventCallNoUnique passes and carries no transaction id.
    ASSERT_EQ(recorded.events.size(), 2u);
    EXPECT_EQ(recorded.events[0].name, LocalAttribution::kEventName);
    EXPECT_EQ(std::get<std::string>(recorded.events[0].params[0].value), "tok001");
    EXPECT_EQ(recorded.events[0].params.size(), 2u);  // with its transaction id
    EXPECT_EQ(recorded.events[1].params.size(), 1u);
}

}  // namespace
}  // namespace qm::test
