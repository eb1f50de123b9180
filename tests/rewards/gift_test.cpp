// The in-game gift box and the main daily gift, played in the real main scene in virtual time.
#include <gtest/gtest.h>

#include "reward_fixture.hpp"
#include "rewards/countdown_manager.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"

namespace qm {
namespace {

using namespace std::chrono;

class GiftTest : public test::RewardFixture {
  protected:
    void startMain() {
        RewardFixture::startMain();
        gift = gm->find<GiftManager>();
        ASSERT_NE(gift, nullptr);
    }
    GiftManager* gift = nullptr;
};

TEST_F(GiftTest, TheFirstBoxDropsAfter45SecondsAndOpensAfterItsQuestions) {
    startMain();
    play();
    ASSERT_EQ(gift->giftCount, 1);
    EXPECT_EQ(gift->giftIntervalAsSecs, 45);
    const int limit = gift->giftQuestionQLimit;
    EXPECT_TRUE(limit == 12 || limit == 15) << limit;
    advance(44.0);
    EXPECT_FALSE(shown("@giftArea"));
    advance(1.0);
    ASSERT_TRUE(shown("@giftArea"));
    EXPECT_EQ(text("@giftText"), std::to_string(limit) + " Qts");

    // Too early: the box explains how many questions are left.
    gift->applyGift();
    EXPECT_FALSE(shown("@diamondEarnInGameArea"));
    ASSERT_TRUE(gm->gameInfoBox->activeSelf());
    EXPECT_EQ(text("@gameInfoBox/box/subtitle"), "You will get the reward if you answer " +
                                                     std::to_string(limit) +
                                                     " questions successively!");
    tap("@gameInfoBox/box/ok");
    settle();
    EXPECT_FALSE(shown("@gameInfoBox"));

    for (int i = 0; i < limit - 1; ++i) nextQuestion();
    EXPECT_EQ(gift->giftQuestionQLimit, 1);
    EXPECT_EQ(text("@giftText"), "1 Qts");
    nextQuestion();
    EXPECT_EQ(text("@giftText"), "Ready!");

    const int before = diamonds();
    advance(1.0);  // the new question's letters settle
    tap("@giftArea");
    settle();
    ASSERT_TRUE(shown("@diamondEarnInGameArea"));
    tap("@diamondEarnInGameArea/box/toplaButton");
    settle();
    EXPECT_EQ(diamonds(), before + 100);
    EXPECT_FALSE(shown("@diamondEarnInGameArea"));
    EXPECT_TRUE(gm->diamondEffect->activeSelf());
    // Paid once: a second press of an old collect button pays nothing.
    gift->inGameToplaAction();
    EXPECT_EQ(diamonds(), before + 100);

    // Later cycles wait 180 or 240 seconds and ask for 20 questions.
    EXPECT_EQ(gift->giftCount, 2);
    EXPECT_TRUE(gift->giftIntervalAsSecs == 180 || gift->giftIntervalAsSecs == 240);
    EXPECT_EQ(gift->giftQuestionQLimit, 20);
    EXPECT_FALSE(shown("@giftArea"));
    advance(gift->giftIntervalAsSecs - 1.0);
    EXPECT_FALSE(shown("@giftArea"));
    advance(1.0);
    EXPECT_TRUE(shown("@giftArea"));
}

TEST_F(GiftTest, TheDoubleButtonPaysTwiceTheGiftOnceAndCollectWaitsThreeSeconds) {
    startMain();
    play();
    advance(45.0);
    gift->giftQuestionQLimit = 1;
    const int before = diamonds();

    // Without a video the player is told so, and after the guard collect works again.
    ads->scriptLoads(AdFormat::Rewarded, {false});
    gm->get<AdmostManager>().LoadRewardedAd();
    ASSERT_FALSE(gm->get<AdmostManager>().isRewardedReady());
    gift->x2ActionInGame();
    EXPECT_TRUE(shown("@adNotLoadedPanel"));
    gift->inGameToplaAction();
    EXPECT_EQ(diamonds(), before);
    advance(3.1);
    gm->adNotLoadedPanel->setActive(false);

    // With a video: watched to the end pays 2x once; collect inside the guard pays nothing.
    gm->get<AdmostManager>().LoadRewardedAd();
    ASSERT_TRUE(gm->get<AdmostManager>().isRewardedReady());
    gift->x2ActionInGame();
    gift->inGameToplaAction();
    EXPECT_EQ(diamonds(), before);
    ads->finish(true);
    EXPECT_EQ(diamonds(), before + 200);
    advance(3.1);
    gift->inGameToplaAction();
    gift->inGameToplaActionADS();
    EXPECT_EQ(diamonds(), before + 200);
}

TEST_F(GiftTest, GiftTimesAreWrittenAndReadInTheirOwnPattern) {
    const auto t = sys_days{year{2024} / 3 / 5} + hours{17} + minutes{4} + seconds{9};
    EXPECT_EQ(GiftManager::formatGiftTime(t), "05.03.2024 17:04:09");
    EXPECT_EQ(GiftManager::parseGiftTime("05.03.2024 17:04:09"), t);
    for (const char* bad : {"", "5.3.2024 17:04:09", "31.02.2024 10:00:00", "05.03.2024 25:00:00",
                            "05.03.2024 17:04:09x", "2024-03-05 17:04:09"})
        EXPECT_FALSE(GiftManager::parseGiftTime(bad)) << bad;
}

TEST_F(GiftTest, TheStreakOnServerTimeIsReadyNotYetAndLostAtTheEndOfItsWindow) {
    startMain();
    gift->setData();  // 15 hours
    ASSERT_EQ(gift->REWARD_TIME_AS_SECONDS, 15 * 3600);
    const auto claim = sys_days{year{2026} / 3 / 10} + hours{10};

    // First visit: ready. Claiming day 1 shows the first value; the next due time is 15 h on.
    gift->checkMainGift(claim);
    ASSERT_TRUE(gift->giftReady);
    const int before = diamonds();
    gift->applyMainDailyGift();
    EXPECT_EQ(text("@diamondAreaADS/panel/summon/Popup/Info/diamondval"),
              std::to_string(gift->mainGiftVals[0]));
    EXPECT_EQ(gm->get<PermData>().mainGiftDay, 2);
    EXPECT_EQ(*gm->get<PermData>().nextMainGiftTime, "11.03.2026 01:00:00");
    EXPECT_FALSE(gift->giftReady);  // no second claim while the popup is open
    gift->toplaAction();
    gift->toplaAction();
    EXPECT_EQ(diamonds(), before + gift->mainGiftVals[0]);

    struct Case {
        const char* what;
        sys_seconds now;
        bool ready;
        int dayAfter;
    };
    const auto due = claim + hours{15};
    const Case cases[] = {
        {"at the due time", due, false, 2},
        {"a second after it", due + seconds{1}, true, 2},
        {"a second before the end", due + hours{15} - seconds{1}, true, 2},
        {"exactly at the end", due + hours{15}, false, 2},
        {"a second after the end", due + hours{15} + seconds{1}, false, 1},
    };
    const auto stored = gm->get<PermData>().nextMainGiftTime;
    for (const Case& c : cases) {
        gm->get<PermData>().nextMainGiftTime = stored;
        gm->get<PermData>().mainGiftDay = 2;
        gift->checkMainGift(c.now);
        EXPECT_EQ(gift->giftReady, c.ready) << c.what;
        EXPECT_EQ(gm->get<PermData>().mainGiftDay, c.dayAfter) << c.what;
    }
    // The countdown carries the server's clock on: from the due time it turns ready a second
    // later, from the end of the window it finds the streak lost.
    gm->get<PermData>().nextMainGiftTime = stored;
    gm->get<PermData>().mainGiftDay = 2;
    gift->checkMainGift(due);
    advance(1.05);
    EXPECT_TRUE(gift->giftReady);
    gift->checkMainGift(due + hours{15});
    EXPECT_FALSE(gift->giftReady);
    advance(1.05);
    EXPECT_FALSE(gift->giftReady);
    EXPECT_EQ(gm->get<PermData>().mainGiftDay, 1);
    // A lost streak waits a full period from the check.
    EXPECT_EQ(*gm->get<PermData>().nextMainGiftTime, "12.03.2026 07:00:01");
}

TEST_F(GiftTest, LaterDaysPayTheFortiethValueAndDoublingPaysOnce) {
    startMain();
    EXPECT_EQ(gift->giftValueOfDay(45), gift->giftValueOfDay(40));
    EXPECT_EQ(gift->giftValueOfDay(1), gift->mainGiftVals[0]);

    gm->get<PermData>().mainGiftDay = 45;
    gift->checkMainGift(sys_days{year{2026} / 3 / 10});
    const int before = diamonds();
    gift->applyMainDailyGift();
    gm->get<AdmostManager>().LoadRewardedAd();
    gift->x2Action();
    ads->finish(true);
    EXPECT_EQ(diamonds(), before + 2 * gift->giftValueOfDay(40));
    advance(3.1);
    gift->toplaAction();
    EXPECT_EQ(diamonds(), before + 2 * gift->giftValueOfDay(40));
}

TEST_F(GiftTest, TheCountdownLabelCountsHoursMinutesAndSeconds) {
    EXPECT_EQ(CountdownManager::countdownText(35999, 36000), "09:59:59");
    EXPECT_EQ(CountdownManager::countdownText(36000, 36001), "10:00:00");
    EXPECT_EQ(CountdownManager::countdownText(82800, 82801), "23:00:00");
    EXPECT_EQ(CountdownManager::countdownText(360000, 360001), "100:00:00");
    EXPECT_EQ(CountdownManager::countdownText(65, 66), "00:01:05");
}

}  // namespace
}  // namespace qm
