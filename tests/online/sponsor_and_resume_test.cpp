// What the start answer of the real server switches in the game: the sponsor's promotion, and
// the daily gift checked again when the player comes back to the window.
#include "lang/language_manager.hpp"
#include "online/online_fixture.hpp"
#include "rewards/gift_manager.hpp"
#include "services/private_ads_manager.hpp"

namespace qm::test {

namespace {

class StartAnswerSwitchesTest : public OnlineTest {
  protected:
    void TearDown() override {
        server_->command({"config", "unset", "isPrivateAdsActive"});
        OnlineTest::TearDown();
    }
    bool sponsorShown() {
        return active("@sponsorBanner") && find("@titleOfGiftAd")->activeSelf() &&
               !find("@diamondEarnInGameArea/box/title")->activeSelf() &&
               find("@congratulationsScreenAd")->activeSelf();
    }
    bool sponsorHidden() {
        return !active("@sponsorBanner") && !find("@titleOfGiftAd")->activeSelf() &&
               find("@diamondEarnInGameArea/box/title")->activeSelf() &&
               !find("@congratulationsScreenAd")->activeSelf();
    }
};

TEST_F(StartAnswerSwitchesTest, TheServerKeepsOrSwitchesOffTheSponsorAndOffStaysOff) {
    // The operator keeps the promotion on: the scene shows it as laid out.
    ASSERT_TRUE(serverServes("isPrivateAdsActive", PrivateAdsManager::ON));
    pointAtServer();
    startMain("EN");
    ASSERT_TRUE(net()->dateOk);
    EXPECT_TRUE(gm->get<PrivateAdsManager>().activated);
    EXPECT_TRUE(sponsorShown());

    // Switched off on the server: hidden at the next start answer and stored.
    ASSERT_TRUE(serverServes("isPrivateAdsActive", 0));
    restart();
    pointAtServer();
    startMain("EN");
    EXPECT_FALSE(gm->get<PrivateAdsManager>().activated);
    EXPECT_TRUE(sponsorHidden());
    EXPECT_EQ(engine().prefs().getInt(PrivateAdsManager::kKey, -1), 0);

    // A launch that never hears the server keeps it off.
    restart();
    pointAt(1, 1);
    startMain("EN");
    EXPECT_FALSE(net()->dateOk);
    EXPECT_TRUE(sponsorHidden());
}

TEST_F(StartAnswerSwitchesTest, ADailyGiftThatFellDueWhileAwayIsReadyOnReturn) {
    pointAtServer();
    startMain("EN");
    ASSERT_TRUE(net()->dateOk);
    GiftManager* gift = &gm->get<GiftManager>();
    ASSERT_NE(gift, nullptr);
    // The gift of today was taken: the next one is a day away.
    const auto now = *net()->serverTime();
    gift->setNextMainGifTime(now);
    ASSERT_FALSE(gift->giftReady);

    // The player leaves the window; by the time they come back the gift's time has come.
    engine().windowAway();
    advance(1.0);
    perm->nextMainGiftTime = GiftManager::formatGiftTime(now - std::chrono::minutes(1));
    engine().windowBack();
    settle();
    settle();
    EXPECT_TRUE(gift->giftReady);
    EXPECT_EQ(text("@mainGiftCountdownText"), LanguageManager::getOduluAl());
}

}  // namespace
}  // namespace qm::test
