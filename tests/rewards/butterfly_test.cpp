// Butterflies in the real main scene: when they fly, catching them, the gift box and its
// countdowns, paying it once, and the milestones.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs/prefs.hpp"
#include "reward_fixture.hpp"
#include "rewards/butterfly_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/attribution/recording_attribution.hpp"

namespace qm {
namespace {

class ButterflyTest : public test::RewardFixture {
  protected:
    void startMain() {
        RewardFixture::startMain();
        bf = gm->find<ButterflyManager>();
        ASSERT_NE(bf, nullptr);
        bf->probe = [this](std::function<void(bool)> done) {
            ++probes;
            done(connected);
        };
    }
    // Plays from the play screen's start until the butterfly flies (every 4th question).
    void untilFlight() {
        for (int i = 0; i < 4 && bf->state == ButterflyManager::STATE_DISABLED; ++i) nextQuestion();
        ASSERT_NE(bf->state, ButterflyManager::STATE_DISABLED);
    }
    void catchIt() {
        bf->successAction();
        advance(1.6);  // the flight into the gift box
    }
    ButterflyManager* bf = nullptr;
    bool connected = true;
    int probes = 0;
};

TEST_F(ButterflyTest, NewPlayersSeeNoneUntilTheStartLevelThenEveryFourthQuestion) {
    startMain();
    play();
    for (int i = 0; i < 8; ++i) nextQuestion();
    EXPECT_EQ(probes, 0);
    EXPECT_FALSE(shown(bf->butterfly->path()));

    remoteValue("bfly_startlevel", 1);
    play();  // the first question of this play screen
    for (int i = 0; i < 2; ++i) nextQuestion();
    EXPECT_FALSE(shown(bf->butterfly->path()));
    nextQuestion();  // the fourth
    EXPECT_TRUE(shown(bf->butterfly->path()));
    EXPECT_EQ(bf->state, ButterflyManager::STATE_STARTED);
    advance(2.1);
    EXPECT_EQ(bf->state, ButterflyManager::STATE_STAYING);
    // Left alone it flies away after "bfly_time" and is not caught by a later answer.
    advance(8.0);
    EXPECT_EQ(bf->state, ButterflyManager::STATE_EXITING);
    advance(2.1);
    EXPECT_EQ(bf->state, ButterflyManager::STATE_DISABLED);
    const int count = bf->collectedButterflies;
    bf->successAction();
    EXPECT_EQ(bf->collectedButterflies, count);
}

TEST_F(ButterflyTest, WithoutAConnectionNoneFliesAndTheNoticeShowsOnce) {
    startMain();
    remoteValue("bfly_startlevel", 1);
    connected = false;
    play();
    for (int i = 0; i < 4; ++i) nextQuestion();
    EXPECT_EQ(bf->state, ButterflyManager::STATE_DISABLED);
    EXPECT_TRUE(shown("@bfNoInternetBox"));
    bf->closeNoInternetBox();
    for (int i = 0; i < 4; ++i) nextQuestion();
    EXPECT_EQ(probes, 2);
    EXPECT_FALSE(shown("@bfNoInternetBox"));
    const auto names = analytics->names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "no_internet"), 1);
}

TEST_F(ButterflyTest, CatchesFillTheGiftBoxWhichCountsDownAndPaysOncePerOpening) {
    startMain();
    remoteValue("bfly_startlevel", 1);
    play();
    untilFlight();
    // Caught while still flying in.
    ASSERT_EQ(bf->state, ButterflyManager::STATE_STARTED);
    catchIt();
    EXPECT_EQ(bf->collectedButterflies, 1);
    EXPECT_EQ(text(bf->collectedButterfliesText->object().path()), "1/50");
    ASSERT_TRUE(shown(bf->butterflyGiftArea->path()));
    EXPECT_EQ(bf->giftCountDownText->text(), "01:00");
    EXPECT_EQ(bf->currentDiamondGift, 20);

    // A second catch during the countdown only adds to the box.
    untilFlight();
    advance(2.1);
    catchIt();
    EXPECT_EQ(bf->currentDiamondGift, 40);
    EXPECT_EQ(bf->giftBoxAppear, 1);

    bf->clickEvent();  // not ready yet
    EXPECT_FALSE(shown("@earningPanel"));
    advance(60.0);
    ASSERT_TRUE(bf->boxReady);
    bf->clickEvent();
    ASSERT_TRUE(shown("@earningPanel"));
    EXPECT_EQ(text("@earningPanel/box/diamondtext"), "40");

    const int before = diamonds();
    tap("@earningPanel/box/toplaButton");
    settle();
    EXPECT_EQ(diamonds(), before + 40);
    // An old button of this opening, or the video's report, does not pay again.
    bf->claimNormal();
    bf->claim2x();
    EXPECT_EQ(diamonds(), before + 40);
    advance(1.0);
    EXPECT_FALSE(shown("@earningPanel"));

    // The next box of the series counts 180 seconds and starts from what the box held.
    untilFlight();
    catchIt();
    EXPECT_EQ(bf->giftBoxAppear, 2);
    EXPECT_EQ(bf->giftCountDownText->text(), "03:00");
    EXPECT_EQ(bf->currentDiamondGift, 60);
}

TEST_F(ButterflyTest, TheVideoDoublesTheBoxAndNoVideoLeavesTheButtonUsable) {
    startMain();
    remoteValue("bfly_startlevel", 1);
    play();
    untilFlight();
    catchIt();
    advance(61.0);
    bf->clickEvent();
    ASSERT_TRUE(shown("@earningPanel"));
    const int before = diamonds();

    ads->scriptLoads(AdFormat::Rewarded, {false});
    gm->get<AdmostManager>().LoadRewardedAd();
    tap("@earningPanel/box/x2Button");
    settle();
    EXPECT_TRUE(shown("@adNotLoadedPanel"));
    EXPECT_EQ(diamonds(), before);
    gm->adNotLoadedPanel->setActive(false);

    gm->get<AdmostManager>().LoadRewardedAd();
    tap("@earningPanel/box/x2Button");
    settle();
    ads->finish(true);
    EXPECT_EQ(diamonds(), before + 40);
}

TEST_F(ButterflyTest, TheTargetPaysAThousandOnceAndTheMilestonesAreSentOnce) {
    auto& attribution = Services::setAttribution(std::make_unique<RecordingAttribution>());
    startMain();
    remoteValue("butterfly_gift_on", 0);
    remoteValue("bfly_startlevel", 1);
    engine().prefs().setInt("collectedButterflies", 49);
    bf->collectedButterflies = 49;
    play();
    const int before = diamonds();
    untilFlight();
    bf->successAction();
    EXPECT_EQ(bf->collectedButterflies, 50);
    EXPECT_EQ(diamonds(), before + 1000);
    EXPECT_EQ(bf->collectedButterfliesText->text(), "50/50");
    EXPECT_TRUE(engine().prefs().hasKey("ADJUSTEVENT_" + bf->targetToken));

    untilFlight();
    bf->successAction();
    EXPECT_EQ(diamonds(), before + 1000);
    EXPECT_EQ(bf->collectedButterfliesText->text(), "51");
    EXPECT_EQ(engine().prefs().getInt("collectedButterflies"), 51);
    // The target's milestone went out once, with its token as the transaction id.
    const auto sent =
        std::count_if(attribution.events.begin(), attribution.events.end(), [&](const auto& e) {
            return e.token == bf->targetToken && e.transactionId == bf->targetToken;
        });
    EXPECT_EQ(sent, 1);
}

TEST_F(ButterflyTest, TheBoxCountdownReadsMinutesAndSeconds) {
    EXPECT_EQ(ButterflyManager::boxCountdownText(60), "01:00");
    EXPECT_EQ(ButterflyManager::boxCountdownText(299), "04:59");
    EXPECT_EQ(ButterflyManager::boxCountdownText(9), "00:09");
    EXPECT_EQ(ButterflyManager::boxCountdownText(600), "10:00");
}

}  // namespace
}  // namespace qm
