// The analytics moments of the gifts, the butterflies, the videos and the promotion as a table:
// each moment played in the real main scene, and exactly the events it sends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/prefs.hpp"
#include "reward_fixture.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/attribution/recording_attribution.hpp"

namespace qm {
namespace {

using namespace std::chrono;

// Runs each moment with the attribution layer replaced by a recording one, the URL opener set to
// "true" and a butterfly probe that answers yes, so that no step depends on anything outside the
// test.
class RewardEventsTest : public test::RewardFixture {
  protected:
    void SetUp() override {
        RewardFixture::SetUp();
        Services::setAttribution(std::make_unique<RecordingAttribution>());
        Device::setUrlOpener("true");
    }
    void TearDown() override {
        // The opener is set by a static call on Device, so it does not go away with the fixture
        // and has to be replaced here.
        Device::setUrlOpener("");
        RewardFixture::TearDown();
    }
    // Hides the base startMain, which is not virtual. The base version has to run first, because
    // it fills gm, and the probe must be set again after each restart.
    void startMain() {
        RewardFixture::startMain();
        gm->get<ButterflyManager>().probe = [](std::function<void(bool)> done) { done(true); };
    }
    // The play screen with the in-game box down and ready after one more right answer.
    void boxDown(int limit) {
        play();
        // The table's first moment puts the drop between 44 and 45 seconds of play, so after 45
        // the box is down.
        advance(45.0);
        // The limit decides what a tap does: with 5 the table expects only fallen_gift_informed,
        // with 1 the box can be collected or doubled at once.
        gm->get<GiftManager>().giftQuestionQLimit = limit;
    }
    // The play screen with a caught butterfly's gift box ready to open.
    void butterflyBoxReady() {
        remoteValue("bfly_startlevel", 1);
        play();
        ButterflyManager* bf = gm->find<ButterflyManager>();
        // Moves on until the butterfly leaves STATE_DISABLED, but four questions at most, so a
        // butterfly that stays disabled cannot hang the test.
        for (int i = 0; i < 4 && bf->state == ButterflyManager::STATE_DISABLED; ++i) nextQuestion();
        // The catch is made by a direct call, then 62 seconds pass before the click; the caller
        // goes on with the buttons under @earningPanel.
        bf->successAction();
        advance(62.0);
        bf->clickEvent();
    }
    // What the moment sent, without the impressions (analytics and the social network's copy)
    // and the question counts that moving through questions sends on its own.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // A search from position 0 backwards matches only a name that begins with "level_". Order
        // and repeats are kept, so a moment is compared with its exact sequence of events.
        for (const std::string& n : analytics->names())
            if (n != "ad_impression" && n != "social_AdImpression" && n.rfind("level_", 0) != 0)
                out.push_back(n);
        return out;
    }
};

TEST_F(RewardEventsTest, EachRewardMomentSendsItsEvents) {
    using Step = std::function<void()>;
    struct Moment {
        const char* what;
        Step before;  // not counted
        Step moment;
        std::vector<std::string> events;
    };
    const Moment moments[] = {
        {"the in-game box drops",
         [this] {
             // Stops one second short of the drop, so that fallen_gift is sent in the counted
             // part.
             play();
             advance(44.0);
         },
         [this] { advance(1.0); },
         {"fallen_gift"}},
        {"the box tapped before its questions",
         [this] { boxDown(5); },
         [this] { tap("@giftArea"); },
         {"fallen_gift_opened", "fallen_gift_informed"}},
        {"the ready box collected",
         [this] { boxDown(1); },
         [this] {
             tap("@giftArea");
             tap("@diamondEarnInGameArea/box/toplaButton");
         },
         {"fallen_gift_opened", "fallen_gift_earn_nrm"}},
        {"the ready box doubled by a video",
         [this] { boxDown(1); },
         [this] {
             tap("@giftArea");
             tap("@diamondEarnInGameArea/box/x2Button");
             // Reports the video as watched to its end; the reward events are expected only after
             // this call.
             ads->finish(true);
         },
         {"fallen_gift_opened", "fallen_gift_earn_ads", "reward_gift_ingame", "trg_rewarded"}},
        {"the butterfly box doubled by a video",
         [this] { butterflyBoxReady(); },
         [this] {
             tap("@earningPanel/box/x2Button");
             ads->finish(true);
         },
         {"reward_btrfly_ingame", "trg_rewarded"}},
        {"the butterfly target reached",
         [this] {
             remoteValue("butterfly_gift_on", 0);
             remoteValue("bfly_startlevel", 1);
             // One short of the target, so the moment's single successAction is the one that
             // completes it.
             gm->get<ButterflyManager>().collectedButterflies = 49;
             play();
             ButterflyManager* bf = gm->find<ButterflyManager>();
             for (int i = 0; i < 4 && bf->state == ButterflyManager::STATE_DISABLED; ++i)
                 nextQuestion();
         },
         [this] { gm->get<ButterflyManager>().successAction(); },
         {"bfly_completed"}},
        {"the daily gift doubled by a video",
         [this] {
             gm->get<GiftManager>().checkMainGift(sys_days{year{2026} / 3 / 10});
             // The claim belongs to the setup: its own event is cleared with the rest, and only
             // the popup's video button is counted.
             tap("@mainGiftArea");
         },
         [this] {
             tap("@diamondAreaADS/panel/izleButton");
             ads->finish(true);
         },
         {"gunluk_h_topla_ads_2", "reward_gift_main", "trg_rewarded"}},
        {"the play screen's video",
         [this] { play(); },
         [this] {
             tap("@ingameadbutton");
             ads->finish(true);
         },
         {"gp_direct_rw_clickTR", "trg_rewarded"}},
        {"the sponsor's link",
         [] {},
         [this] {
             // Called by its handler name, without a button. A failed ASSERT leaves only this
             // lambda, and the comparison of events still runs.
             ASSERT_TRUE(scene().handlers().call("GameButtonsManager.openPrivateAdLink", ""));
         },
         {"private_clicked"}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        restart();
        // Stored progress of the previous row has to go before the main scene loads, and startMain
        // then writes the language again.
        engine().prefs().deleteAll();
        startMain();
        m.before();
        settle();
        // Cleared only after settling, so that events the setup sends late are not counted for the
        // moment.
        analytics->events.clear();
        m.moment();
        settle();
        EXPECT_EQ(sent(), m.events);
    }
}

}  // namespace
}  // namespace qm
