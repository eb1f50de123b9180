// The ad client in the real main scene: retries, interstitial pacing, the banner, reward routing,
// revenue reports, and our house network's creatives on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/slider.hpp"
#include "net/records/house_ad_list.hpp"
#include "reward_fixture.hpp"
#include "services/admost_manager.hpp"
#include "services/ads/house_ad_network.hpp"
#include "services/attribution/recording_attribution.hpp"

namespace qm {
namespace {

// Runs the ad manager against the scripted network in ads, which records loads and shows and lets
// a test decide how a load or a video ends. am is null until startMain() has run, so each test
// calls that before using it.
class AdsTest : public test::RewardFixture {
  protected:
    void startMain() {
        RewardFixture::startMain();
        am = gm->find<AdmostManager>();
        // A failed ASSERT in a helper returns from the helper alone; the test body that called it
        // goes on.
        ASSERT_NE(am, nullptr);
    }
    int loadsOf(const std::string& what) {
        return static_cast<int>(
            std::count_if(ads->loadCalls.begin(), ads->loadCalls.end(),
                          [&](const std::string& c) { return c.rfind(what, 0) == 0; }));
    }
    AdmostManager* am = nullptr;
};

TEST_F(AdsTest, FailedLoadsRetryAfterTwoFourEightUpToSixtyFourSeconds) {
    for (auto [before, wait] :
         {std::pair{0, 2.0}, {1, 4.0}, {2, 8.0}, {4, 32.0}, {5, 64.0}, {6, 64.0}, {10, 64.0}})
        EXPECT_EQ(AdmostManager::retryDelay(before), wait) << before;

    startMain();
    // Eight failures cover the load below and the seven retries in waits. The retry after those
    // finds the script used up and succeeds.
    ads->scriptLoads(AdFormat::Rewarded, std::vector<bool>(8, false));
    am->LoadRewardedAd();
    const double waits[] = {2, 4, 8, 16, 32, 64, 64};
    double at = 0;  // time since the failed load
    for (double w : waits) {
        const int n = loadsOf("REWARDED");
        // Stops 0.1 s before the retry is due, then steps 0.2 s across it. The 0.1 s left over
        // counts towards the next wait: for the 4 s delay this advances 4 - 0.1 - 0.1 = 3.8 s.
        advance(w - 0.1 - at);
        EXPECT_EQ(loadsOf("REWARDED"), n) << w;
        advance(0.2);
        EXPECT_EQ(loadsOf("REWARDED"), n + 1) << w;
        at = 0.1;
    }
    // A success starts the count again.
    advance(64.0);
    EXPECT_TRUE(am->isRewardedReady());
    // The reset means that a later failure would wait 2 s again, not 64.
    EXPECT_EQ(am->retryAttemptRewarded, 0);
}

TEST_F(AdsTest, InterstitialsWaitTheirGapAndTheQuestionCount) {
    startMain();
    ASSERT_TRUE(gm->get<PermData>().isInterstitialInit);  // stamped by the launch
    struct Case {
        double after;
        int question;
        bool shows;
    };
    // Each refused case misses one condition by a single step: 119 s is too soon even at question
    // 20, and question 14 is too early even after 120 s. Both limits are inclusive.
    for (const Case c : {Case{119, 20, false}, Case{120, 14, false}, Case{120, 15, true}}) {
        // Stamps the gap's starting point anew, so each case measures its own seconds and not
        // those of the case before.
        gm->get<PermData>().setInterstitialTime();
        // shows is indexed by ad format: 0 counts banners, 1 interstitials.
        const int shown = ads->shows[1];
        later(c.after);
        gm->get<PermData>().currentQuestionNo = c.question;
        am->requestInterstitialWithCheck();
        am->showInterstitialWithCheck();
        EXPECT_EQ(ads->shows[1] - shown, c.shows ? 1 : 0)
            << c.after << " s, question " << c.question;
        ads->finish(false);
        // Whatever happened, an interstitial is held for the next check.
        EXPECT_TRUE(ads->isReady(AdFormat::Interstitial));
    }
}

TEST_F(AdsTest, TheBannerIsShownOnceUntilHidden) {
    startMain();
    // Throws away the lines logged during the launch, so the message found below must come from
    // the second showBanner().
    Log::takeLines();
    am->showBanner();
    am->showBanner();
    EXPECT_EQ(ads->shows[0], 1);
    const auto lines = Log::takeLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("***BANNER Already SHOWN") != std::string::npos;
    }));
    // Hiding also clears the "already shown" state; without that the next showBanner() would be
    // ignored and the count would stay at 1.
    am->hideBanner();
    EXPECT_FALSE(ads->bannerShown);
    am->showBanner();
    EXPECT_EQ(ads->shows[0], 2);
}

TEST_F(AdsTest, EachRewardTypePaysItsFeatureOnce) {
    startMain();
    play();
    // The play screen's video button: diamondAdAmount (50).
    int before = diamonds();
    ASSERT_TRUE(am->isRewardedReady());
    tap("@ingameadbutton");
    settle();
    // true reports a video watched to its end, false one that was left early; just the first leads
    // to a payment.
    ads->finish(true);
    EXPECT_EQ(diamonds(), before + 50);
    EXPECT_TRUE(gm->diamondEffect->activeSelf());
    // A second report of the same video pays nothing: the request is spent.
    am->onRewarded();
    EXPECT_EQ(diamonds(), before + 50);

    // A video left before its end pays nothing.
    before = diamonds();
    // Names the reward type directly, without the button, so the request is pending when the video
    // is cut short.
    am->showRewarded(AdmostManager::REWARD_TYPE_GAME_VIDEO);
    ads->finish(false);
    EXPECT_EQ(diamonds(), before);
    // Without a ready video the button says so.
    ads->scriptLoads(AdFormat::Rewarded, {false});
    am->LoadRewardedAd();
    tap("@ingameadbutton");
    settle();
    EXPECT_TRUE(shown("@adNotLoadedPanel"));

    const auto names = analytics->names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "trg_rewarded"), 2);
}

TEST_F(AdsTest, EveryShownAdReportsItsRevenue) {
    // Installed before the launch so that the game reports to it from the start. Services owns the
    // object; the pointer is borrowed for reading the records.
    auto* attribution = &Services::setAttribution(std::make_unique<RecordingAttribution>());
    startMain();
    // Set after the launch and just before the banner is shown, so the banner is the ad that
    // carries this amount.
    ads->setRevenue(0.25);
    am->showBanner();
    // The attribution service hears the same revenue, with the network, unit and format.
    ASSERT_EQ(attribution->revenues.size(), 1u);
    const AdRevenue& r = attribution->revenues.front();
    EXPECT_EQ(r.source, AdmostManager::kAttributionSource);
    EXPECT_EQ(r.revenue, 0.25);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "scripted");
    EXPECT_EQ(r.adUnit, am->bannerAdUnitId);
    EXPECT_EQ(r.placement, "BANNER");
    // And the social network's app event, with the revenue as its value to sum.
    auto social = std::find_if(analytics->events.begin(), analytics->events.end(),
                               [](const auto& e) { return e.name == "social_AdImpression"; });
    // Stops the test here when the event is missing, as the lines below read through the iterator.
    ASSERT_NE(social, analytics->events.end());
    EXPECT_EQ(social->params.at(0).name, "valueToSum");
    // std::get throws when the parameter holds another type, so the revenue must be sent as a
    // number and not as text.
    EXPECT_EQ(std::get<double>(social->params.at(0).value), 0.25);
    EXPECT_EQ(std::get<std::string>(social->params.at(1).value), "USD");
    // Without this flag the loop would pass even if no ad_impression event had been sent.
    bool seen = false;
    for (const auto& e : analytics->events) {
        if (e.name != "ad_impression") continue;
        seen = true;
        ASSERT_EQ(e.params.size(), 6u);
        EXPECT_EQ(e.params[0].name, "ad_platform");
        EXPECT_EQ(std::get<std::string>(e.params[1].value), "scripted");
        EXPECT_EQ(std::get<std::string>(e.params[3].value), "BANNER");
        EXPECT_EQ(std::get<double>(e.params[4].value), 0.25);
        EXPECT_EQ(std::get<std::string>(e.params[5].value), "USD");
    }
    EXPECT_TRUE(seen);
}

// Our own network, with its creatives shown in the game's panels.
class HouseAdsTest : public test::RewardFixture {
  protected:
    void SetUp() override {
        RewardFixture::SetUp();
        // Replaces the network after the base SetUp and before any launch, so the game starts with
        // house ads. The single creative runs 15 s, the figure behind the waits in these tests.
        // Services owns the network, and house merely points to it.
        house = &Services::setAds(std::make_unique<HouseAdNetwork>(std::vector<HouseCreative>{
            {"art/ui/gift_box.svg", "Quillmere Daily: a new puzzle every day",
             "https://example.org/daily", 15},
        }));
    }
    HouseAdNetwork* house = nullptr;
};

TEST_F(HouseAdsTest, AHouseVideoWatchedToTheEndPaysFiftyAndLeftEarlyPaysNothing) {
    startMain();
    play();
    AdmostManager* am = gm->find<AdmostManager>();
    ASSERT_TRUE(am->isRewardedReady());
    ASSERT_TRUE(shown("@houseBanner"));
    EXPECT_EQ(text("@houseBanner/title"), "Quillmere Daily: a new puzzle every day");

    int before = diamonds();
    tap("@ingameadbutton");
    settle();
    ASSERT_TRUE(shown("@houseAdPanel"));
    EXPECT_EQ(text("@houseAdPanel/card/title"), "Quillmere Daily: a new puzzle every day");
    // Half of the 15 s, so the progress slider should stand at 0.5 and nothing may be paid yet.
    advance(7.5);
    EXPECT_NEAR(find("@houseAdPanel/progress")->getComponent<Slider>()->value(), 0.5, 0.02);
    EXPECT_EQ(diamonds(), before);
    // Brings the total to 15.1 s, just past the end: the panel closes by itself and the reward is
    // paid without a tap.
    advance(7.6);
    EXPECT_FALSE(shown("@houseAdPanel"));
    EXPECT_EQ(diamonds(), before + 50);

    // The next video is loaded at once; leaving it early pays nothing.
    ASSERT_TRUE(am->isRewardedReady());
    before = diamonds();
    tap("@ingameadbutton");
    settle();
    advance(3.0);
    tap("@houseAdPanel/closeButton");
    settle();
    EXPECT_FALSE(shown("@houseAdPanel"));
    // 18 s have now passed since the video began. If closing had left its 15 s countdown running,
    // the reward would have arrived by now.
    advance(15.0);
    EXPECT_EQ(diamonds(), before);

    // House ads earn nothing.
    for (const auto& e : analytics->events) {
        if (e.name == "ad_impression") {
            EXPECT_EQ(std::get<double>(e.params[4].value), 0.0);
        }
    }
}

TEST_F(HouseAdsTest, AnInterstitialClosesOnlyAfterItsCountdown) {
    startMain();
    // Question 30 and a gap of 200 s are both well past the limits for an interstitial, 15
    // questions and 120 s.
    gm->get<PermData>().currentQuestionNo = 30;
    later(200);
    gm->get<AdmostManager>().showInterstitialWithCheck();
    ASSERT_TRUE(shown("@houseAdPanel"));
    EXPECT_FALSE(shown("@houseAdPanel/closeButton"));
    EXPECT_FALSE(shown("@houseAdPanel/progress"));
    // Calls the close directly, past the hidden button: the ad itself has to refuse until its
    // countdown is over.
    gm->get<AdmostManager>().closeHouseAd();
    EXPECT_TRUE(shown("@houseAdPanel"));
    advance(15.1);
    EXPECT_TRUE(shown("@houseAdPanel/closeButton"));
    tap("@houseAdPanel/closeButton");
    settle();
    EXPECT_FALSE(shown("@houseAdPanel"));
}

TEST(HouseCreatives, OnlyWellFormedCreativesAreKept) {
    const auto list = HouseAdNetwork::parseCreatives(R"({"creatives": [
        {"title": "A", "picture": "art/p.svg", "link": "https://a", "length": 10},
        {"title": "Outside", "picture": "../p.svg"},
        {"title": "Script", "link": "javascript:void 0"},
        {"title": "", "length": 10},
        {"title": "No length"},
        {"title": "Too long", "length": 600},
        {"title": 5},
        "text"
    ]})");
    // Two entries are left: the complete one and the one that lacks just a length. A picture path
    // leading out of the folder, a script link, an empty or non-text title, a length of 600 and a
    // bare string each cost an entry its place.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "A");
    // A missing length is filled in with 15 s and does not disqualify the creative.
    EXPECT_EQ(list[1].length, 15);
    // Text that cannot be parsed gives an empty list, not an exception.
    EXPECT_TRUE(HouseAdNetwork::parseCreatives("not json").empty());
}

TEST_F(HouseAdsTest, ACreativeForADailyPuzzleTheMenuHidesIsNotShown) {
    // The last field ties a creative to a feature of the game; the one for hints has none and can
    // be shown at any time.
    house->setCreatives({{"art/stamps/paris.svg", "Daily", "", 10, {}, "daily"},
                         {"art/ui/butterfly.svg", "Butterflies", "", 10, {}, "butterfly"},
                         {"art/ui/hint.svg", "Hints", "", 10, {}, ""}});
    startMain();
    // A start far beyond the player's progress keeps the butterfly creative out until the last
    // step.
    remoteValue("bfly_startlevel", 5000);
    // Loads, shows and closes a rewarded ad six times and collects the titles seen. The set
    // ignores order and repeats; six rounds leave room for each of the three creatives to come up.
    auto titlesLoaded = [&] {
        std::set<std::string> seen;
        for (int i = 0; i < 6; ++i) {
            gm->get<AdmostManager>().LoadRewardedAd();
            house->show(AdFormat::Rewarded);
            seen.insert(text("@houseAdPanel/card/title"));
            gm->get<AdmostManager>().closeHouseAd();
        }
        return seen;
    };
    // While "newmain" is 0 the menu has no daily puzzle button.
    remoteValue("newmain", 0);
    EXPECT_EQ(titlesLoaded(), (std::set<std::string>{"Hints"}));
    // With the new menu, only from the level where its button shows.
    remoteValue("newmain", 1);
    // One level above the player's, so the new menu is on but its daily button is not there yet.
    remoteValue("newmainstart", gm->get<PermData>().currentLevelNo + 1);
    EXPECT_EQ(titlesLoaded(), (std::set<std::string>{"Hints"}));
    remoteValue("newmainstart", gm->get<PermData>().currentLevelNo);
    // Despite its name, this start is compared with the question number and not with the level. An
    // equal value is enough, as it is for newmainstart.
    remoteValue("bfly_startlevel", gm->get<PermData>().currentQuestionNo);
    EXPECT_EQ(titlesLoaded(), (std::set<std::string>{"Daily", "Butterflies", "Hints"}));
}

TEST_F(HouseAdsTest, TitlesFollowThePlayersLanguage) {
    house->setCreatives(
        {{"art/ui/hint.svg", "Hints", "", 10, {{"DE", "Tipps"}, {"RU", "Подсказки"}}, ""}});
    // The creative has no Spanish title, so ES falls back to the plain one, "Hints".
    for (auto [code, want] : {std::pair{"DE", "Tipps"}, {"RU", "Подсказки"}, {"ES", "Hints"}}) {
        engine().prefs().setString("gamelang", code);
        loadScene("Main");
        settle();
        advance(4.1);
        // Loading the scene again creates a new manager, so the pointer has to be fetched anew
        // before it is used.
        gm = GlobalManager::instance;
        gm->startGame();
        settle();
        EXPECT_EQ(text("@houseBanner/title"), want) << code;
    }
}

TEST(HouseCreatives, EveryShippedCreativeSpeaksAllSixLanguagesAndShowsAShippedPicture) {
    const std::string dir = QM_SOURCE_ASSET_DIR;
    std::ifstream in(dir + "/ads/house_ads.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto list = HouseAdList::parse(text.str(), error);
    ASSERT_TRUE(list) << error;
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(list->creatives.empty());
    for (const HouseAdCreative& c : list->creatives) {
        // Looks for the translation itself; titleIn() would not do, since a fallback title could
        // hide a missing language.
        for (const char* code : {"TR", "EN", "ES", "DE", "RU", "DU"})
            EXPECT_TRUE(c.titles.count(code)) << c.titleIn("EN") << " has no " << code;
        // The picture paths in the list are relative to the asset folder.
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + c.picture)) << c.picture;
    }
}

}  // namespace
}  // namespace qm
