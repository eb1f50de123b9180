// The reward and ad buttons of the main scene pressed as a player presses them: the play
// screen's video button, the daily gift popup's three buttons and the "ad not loaded" note,
// with what each sends to analytics and to the attribution layer.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/keys/key_input.hpp"
#include "reward_fixture.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/ads/house_ad_network.hpp"
#include "services/attribution/recording_attribution.hpp"
#include "services/event_controller.hpp"
#include "services/service_settings.hpp"

namespace qm {
namespace {

using namespace std::chrono;

class RewardButtonsTest : public test::RewardFixture {
  protected:
    void SetUp() override {
        RewardFixture::SetUp();
        attribution = &Services::setAttribution(std::make_unique<RecordingAttribution>());
    }
    void startMain() {
        RewardFixture::startMain();
        gift = gm->find<GiftManager>();
        ASSERT_NE(gift, nullptr);
    }
    void noVideo() {
        ads->scriptLoads(AdFormat::Rewarded, {false});
        gm->get<AdmostManager>().LoadRewardedAd();
        ASSERT_FALSE(gm->get<AdmostManager>().isRewardedReady());
    }
    void video() {
        gm->get<AdmostManager>().LoadRewardedAd();
        ASSERT_TRUE(gm->get<AdmostManager>().isRewardedReady());
    }
    // The daily gift claimed from the menu: its popup is open.
    void claimDailyGift() {
        gift->checkMainGift(sys_days{year{2026} / 3 / 10} + hours{10});
        ASSERT_TRUE(gift->giftReady);
        tap("@mainGiftArea");
        settle();
        ASSERT_TRUE(shown("@diamondAreaADS"));
    }
    long count(const std::string& name) {
        const auto n = analytics->names();
        return std::count(n.begin(), n.end(), name);
    }
    std::string token(const char* role) {
        return EventController::token(ServiceSettings::load(), role);
    }
    GiftManager* gift = nullptr;
    RecordingAttribution* attribution = nullptr;
};

TEST_F(RewardButtonsTest, ThePlayScreensVideoButtonSaysSoAndPaysItsVideo) {
    startMain();
    play();
    // No video: the note, the event all the same, and the note's OK closes it.
    noVideo();
    const int before = diamonds();
    tap("@ingameadbutton");
    settle();
    EXPECT_TRUE(shown("@adNotLoadedPanel"));
    EXPECT_EQ(count("gp_direct_rw_clickTR"), 1);
    tap("@adNotLoadedPanel/okButton");
    settle();
    EXPECT_FALSE(shown("@adNotLoadedPanel"));
    EXPECT_TRUE(shown("@gameAreaCanvas"));

    // Two videos watched: 50 each, the every-question token each time, the rewarded count
    // kept, and its first milestone at the second video.
    for (int watched = 1; watched <= 2; ++watched) {
        video();
        tap("@ingameadbutton");
        settle();
        ads->finish(true);
        EXPECT_EQ(diamonds(), before + 50 * watched);
    }
    EXPECT_EQ(count("gp_direct_rw_clickTR"), 3);
    EXPECT_EQ(count("trg_rewarded"), 2);
    EXPECT_EQ(count("trackRewardedCompleted"), 0);
    EXPECT_EQ(attribution->tokens(),
              (std::vector<std::string>{token("everyQuestion"), token("everyQuestion"),
                                        token("rewarded2")}));
    EXPECT_EQ(engine().prefs().getInt("rwdCompleted", 0), 2);
}

TEST_F(RewardButtonsTest, TheDailyGiftPopupsButtonsEachPayTheGiftOnce) {
    struct Case {
        const char* button;
        int times;  // the gift's value paid this many times
        bool withVideo;
        const char* event;
    } cases[] = {
        {"toplaButton", 1, false, "gunluk_h_topla_nrm_2"},
        {"izleButton", 2, true, "gunluk_h_topla_ads_2"},
        // Closing keeps what the claim already counted: the day is paid plainly, not lost.
        {"closeButton", 1, false, "gunluk_h_topla_nrm_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        restart();
        engine().prefs().deleteAll();
        analytics->events.clear();
        startMain();
        claimDailyGift();
        const int before = diamonds();
        if (c.withVideo) video();
        tap(std::string("@diamondAreaADS/panel/") + c.button);
        settle();
        if (c.withVideo) ads->finish(true);
        EXPECT_FALSE(shown("@diamondAreaADS"));
        EXPECT_EQ(diamonds(), before + c.times * gift->mainGiftVals[0]);
        EXPECT_EQ(count(c.event), 1);
        EXPECT_EQ(count("gunluk_hediye_1"), 1);
        // Nothing pays twice: neither the video's report nor an old button.
        gm->get<AdmostManager>().onRewarded();
        gift->toplaAction();
        EXPECT_EQ(diamonds(), before + c.times * gift->mainGiftVals[0]);
    }
}

TEST_F(RewardButtonsTest, WatchWithoutAVideoLeavesThePopupAndTheBackKeyCollects) {
    startMain();
    claimDailyGift();
    const int before = diamonds();
    noVideo();
    tap("@diamondAreaADS/panel/izleButton");
    settle();
    EXPECT_TRUE(shown("@adNotLoadedPanel"));
    tap("@adNotLoadedPanel/okButton");
    settle();
    EXPECT_FALSE(shown("@adNotLoadedPanel"));
    ASSERT_TRUE(shown("@diamondAreaADS"));
    // Within the three seconds after "watch" collect waits; leaving the popup pays all the
    // same, as there is no video to wait for.
    tap("@diamondAreaADS/panel/toplaButton");
    settle();
    EXPECT_EQ(diamonds(), before);
    engine().keys().pressBack();
    settle();
    EXPECT_FALSE(shown("@diamondAreaADS"));
    EXPECT_EQ(diamonds(), before + gift->mainGiftVals[0]);
    EXPECT_EQ(count("gunluk_h_topla_nrm_2"), 1);
    // The back key went to the popup only: the menu stays.
    EXPECT_TRUE(shown("@mainmenuAreaCanvas"));
}

TEST_F(RewardButtonsTest, TheBackKeyDuringAVideoLeavesOnlyTheVideo) {
    // The shipped house network plays a real video panel with its countdown.
    Services::setAds(std::make_unique<HouseAdNetwork>());
    startMain();
    play();
    const int before = diamonds();
    tap("@ingameadbutton");
    settle();
    ASSERT_TRUE(shown("@houseAdPanel"));
    engine().keys().pressBack();
    settle();
    EXPECT_FALSE(shown("@houseAdPanel"));
    EXPECT_TRUE(shown("@gameAreaCanvas")) << "the play screen stays behind the video";
    EXPECT_EQ(diamonds(), before);
    // Watched to its end it pays.
    tap("@ingameadbutton");
    settle();
    ASSERT_TRUE(shown("@houseAdPanel"));
    advance(16.0);
    EXPECT_FALSE(shown("@houseAdPanel"));
    EXPECT_EQ(diamonds(), before + 50);
}

}  // namespace
}  // namespace qm
