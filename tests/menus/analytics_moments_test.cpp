// The analytics vocabulary at its moments in the real scenes: what a player does, and the
// events and attribution tokens that follow.
#include <algorithm>
#include <functional>

#include "daily/daily_puzzle_manager.hpp"
#include "menus/menu_fixture.hpp"
#include "rewards/gift_manager.hpp"
#include "services/attribution/recording_attribution.hpp"
#include "services/event_controller.hpp"

namespace qm::test {
namespace {

// Gives the tests one filter over the recorded event names. They compare whole lists, so an event
// sent by the banner at an unpredictable point would break them.
class AnalyticsMomentsTest : public MenuTest {
  protected:
    // The play screen's banner reports its impression; the ad client's tests check that.
    static std::vector<std::string> withoutBannerReports(std::vector<std::string> names) {
        // Works on its own copy of the list and keeps the remaining names in order, which the
        // exact comparisons depend on.
        std::erase_if(names, [](const std::string& n) {
            return n == "ad_impression" || n == "attribution_ad_revenue" ||
                   n == "social_AdImpression";
        });
        return names;
    }
};

// Each moment starts a new scene, performs one action and compares the complete list of events and
// attribution tokens, so an extra, missing or reordered one fails.
TEST_F(AnalyticsMomentsTest, EachMomentSendsItsEvents) {
    struct Moment {
        const char* what;
        const char* scene;
        const char* code;
        std::function<void()> act;
        std::vector<std::string> events;
        std::vector<std::string> roles;  // attribution roles, in order
    };
    auto play = [this] {
        tap("@oldStartButton");
        advance(1.0);
    };
    // Two kinds of suffix appear. Start, shuffle and hint events follow the edition, so "EN" in
    // the Main scene still sends level_start_TR_001, while next-question events carry the stored
    // code, as in level_ES_2.
    const Moment moments[] = {
        {"first game", "Main", "EN", play, {"level_start_TR_001"}, {}},
        {"first game, Dutch", "MainDU", "DU", play, {"level_start_DU_001"}, {}},
        {"shuffle",
         "Main",
         "RU",
         [&, this] {
             play();
             // Drops what starting the game has sent, leaving only the events of the tap that
             // follows.
             analytics->events.clear();
             tap("@shuffleButton");
         },
         {"gp_shuffle_click_TR"},
         {}},
        {"hint, Dutch",
         "MainDU",
         "DU",
         [&, this] {
             play();
             analytics->events.clear();
             tap("@ipucubutton");
         },
         {"gp_bulb_click_DU"},
         {}},
        {"next question",
         "Main",
         "ES",
         [&, this] {
             play();
             analytics->events.clear();
             gm->goNext();
         },
         {"level_ES_2"},
         {"everyQuestion"}},
        {"fifth question",
         "Main",
         "DE",
         [&, this] {
             // The number counts from 1 and the index from 0, so 4 and 3 mean the fourth question.
             // goNext then reaches the fifth, which sends level_DE_5 and adds the question5
             // milestone to the token of every question.
             perm->currentQuestionNo = 4;
             perm->currentQuestionIndex = 3;
             play();
             analytics->events.clear();
             gm->goNext();
         },
         {"level_DE_5"},
         {"everyQuestion", "question5"}},
        {"main-menu share", "Main", "TR", [this] { tap("@mainShareButton"); }, {"share_main"}, {}},
        {"social pages",
         "Main",
         "EN",
         [this] {
             call("GameButtonsManager.openFacebook");
             call("GameButtonsManager.openInstagram");
             call("GameButtonsManager.openTwitter");
         },
         {"c_click_facebook", "c_click_instagram", "c_click_twitter"},
         {}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        restart();
        // Edition, recorder and language code are set before the scene loads, so that everything
        // which runs during the load already sees them.
        setEdition(std::string(m.scene) == "MainDU");
        auto& attribution = Services::setAttribution(std::make_unique<RecordingAttribution>());
        engine().prefs().setString("gamelang", m.code);
        loadScene(m.scene);
        settle();
        advance(4.1);
        // Fetched anew for each moment, because the objects of the previous scene are gone after
        // the restart. The actions read these members only when they run.
        gm = GlobalManager::instance;
        perm = gm->find<PermData>();
        // Every scene load tells the social network the app was opened, once.
        auto names = analytics->names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "app_activation"), 1);
        analytics->events.clear();
        m.act();
        settle();
        // The play screen's banner reports its impression; the ad client's tests check that.
        names = withoutBannerReports(analytics->names());
        EXPECT_EQ(names, m.events);
        std::vector<std::string> tokens;
        for (const std::string& role : m.roles)
            tokens.push_back(EventController::defaultToken(role));
        // Tokens are compared in order. A moment without roles expects an empty list, so a stray
        // milestone fails too.
        EXPECT_EQ(attribution.tokens(), tokens);
    }
}

// The daily puzzle plays on the ordinary play screen, so its buttons send the play screen's
// events; its questions, sets, days and stamps are not the houses' questions and sets and send
// neither the per-question events, the set event nor any attribution milestone.
TEST_F(AnalyticsMomentsTest, TheDailyPuzzleSendsThePlayScreensEventsOnly) {
    // Filled in by the loop below. The lambdas hold it by reference and must not run before that.
    DailyPuzzleManager* dp = nullptr;
    auto openCalendar = [&, this] {
        dp->enterDailyPuzzleAreaButton();
        settle();
    };
    auto playDaily = [&, this] {
        openCalendar();
        tap("@dailyPuzzleScreen/playButton");
        settle();
        // ASSERT leaves only this lambda, not the test, so the steps of the caller still run after
        // a failure here.
        ASSERT_TRUE(gm->dailyActive());
    };
    auto solve = [this] {
        gm->nextLevel();
        advance(0.35);
    };
    // Plays out the current set up to its panel and goes on.
    auto finishSet = [&, this] {
        // The loop solves until the last question is current, and the extra solve answers that
        // one. With 5 questions and the first one current, that is four solves and then one. The
        // limit of 10 keeps a counter that stopped moving from hanging the test.
        const int count = dp->getSetQuestionCount();
        for (int i = 0; i < 10 && dp->currentQuestion < count; ++i) solve();
        solve();
        ASSERT_TRUE(active("@setFinishedArea"));
        tap("@devamButton");
        advance(0.7);
    };
    auto then = [&, this](std::function<void()> before, std::function<void()> act) {
        // Both steps are captured by value because the parameters are gone by the time the
        // returned function runs. Clearing between them leaves only the events of the second.
        return [&, this, before, act] {
            before();
            analytics->events.clear();
            act();
        };
    };
    struct Moment {
        const char* what;
        const char* scene;
        std::function<void()> act;
        std::vector<std::string> events;
    };
    const Moment moments[] = {
        {"calendar opened", "Main", openCalendar, {}},
        {"played while the houses are at their first question",
         "Main",
         playDaily,
         {"level_start_TR_001"}},
        {"played later in the houses",
         "Main",
         [&, this] {
             // Moves the houses on to question 12. Compared with the moment before, this shows
             // that the start event depends on progress in the houses, not on the daily puzzle.
             perm->currentQuestionNo = 12;
             perm->currentQuestionIndex = 11;
             playDaily();
         },
         {}},
        {"a daily question answered", "Main", then(playDaily, solve), {}},
        {"a daily set finished and continued", "Main", then(playDaily, finishSet), {}},
        {"a day finished, its stamp, the collection",
         "Main",
         then(playDaily,
              [&, this] {
                  // Three sets make up a day. After the third, daily play is over, and the stamp
                  // panel is up once the wait has passed.
                  for (int set = 0; set < 3; ++set) finishSet();
                  ASSERT_FALSE(gm->dailyActive());
                  advance(2.1);
                  ASSERT_TRUE(active("@earnedPulArea"));
                  tap("@earnedPulOk");
                  openCalendar();
                  dp->openCollectionArea();
              }),
         {}},
        {"shuffle in the daily puzzle",
         "Main",
         then(playDaily, [this] { tap("@shuffleButton"); }),
         {"gp_shuffle_click_TR"}},
        {"hint in the daily puzzle, Dutch",
         "MainDU",
         then(playDaily, [this] { tap("@ipucubutton"); }),
         {"gp_bulb_click_DU"}},
        {"ask-a-friend offered by the question timer",
         "Main",
         then(playDaily, [this] { advance(20.5); }),
         {"share_appear"}},
        {"the daily question shared",
         "Main",
         then(playDaily, [this] { call("SocialShareManager.shareSocialQ"); }),
         {"share_game"}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        restart();
        engine().prefs().deleteAll();  // each moment on a fresh install: day 1, open
        const bool dutch = std::string(m.scene) == "MainDU";
        setEdition(dutch);
        auto& attribution = Services::setAttribution(std::make_unique<RecordingAttribution>());
        // Has to follow deleteAll, which would wipe the code again.
        engine().prefs().setString("gamelang", dutch ? "DU" : "EN");
        loadScene(m.scene);
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        perm = gm->find<PermData>();
        dp = gm->find<DailyPuzzleManager>();
        ASSERT_NE(dp, nullptr);
        analytics->events.clear();
        m.act();
        settle();
        EXPECT_EQ(withoutBannerReports(analytics->names()), m.events);
        EXPECT_EQ(attribution.tokens(), std::vector<std::string>{});
    }
}

// The main menu's daily gift streak: the check, the opening and the two ways to collect, each
// with the streak day the event names.
TEST_F(AnalyticsMomentsTest, TheDailyGiftSendsItsDayAtEachStep) {
    using namespace std::chrono;
    // One instant serves both for writing the due time and for the check, so the run time of the
    // test cannot move a case over a limit.
    const GiftManager::TimePoint now = system_clock::now();
    GiftManager* gifts = nullptr;
    // The streak is on its third day; the gift fell due `ago` seconds before now.
    auto dueSince = [&, this](int ago) {
        // The day is set together with the due time because the event names carry it. A negative
        // `ago` puts the due time ahead: -3600 means due in one hour.
        perm->mainGiftDay = 3;
        perm->nextMainGiftTime = GiftManager::formatGiftTime(now - seconds(ago));
    };
    auto check = [&] { gifts->checkMainGift(now); };
    auto openAndCollect = [&](bool doubled) {
        dueSince(3600);
        check();
        // Removes the event of the availability check, so that only opening and collecting are
        // compared.
        analytics->events.clear();
        // Opening reports day 3 and moves the streak on, so either way of collecting afterwards
        // reports day 4.
        gifts->applyMainDailyGift();
        if (doubled)
            gifts->toplaActionAds();  // the video paid
        else
            gifts->toplaAction();
    };
    struct Moment {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
    };
    const Moment moments[] = {
        {"the gift is available",
         [&] {
             dueSince(3600);
             check();
         },
         {"gunluk_h_avl_3"}},
        {"the gift was missed, the streak starts over",
         [&] {
             // One hour beyond the claim window. The streak falls back to day 1, yet the event
             // names day 3, the day that was lost.
             dueSince(gifts->REWARD_TIME_AS_SECONDS + 3600);
             check();
             EXPECT_EQ(perm->mainGiftDay, 1);
         },
         {"gunluk_h_fail_3"}},
        {"not due yet",
         [&] {
             dueSince(-3600);
             check();
         },
         {}},
        {"opened and collected",
         [&] { openAndCollect(false); },
         {"gunluk_hediye_3", "gunluk_h_topla_nrm_4"}},
        {"opened and collected doubled",
         [&] { openAndCollect(true); },
         {"gunluk_hediye_3", "gunluk_h_topla_ads_4"}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        restart();
        engine().prefs().deleteAll();
        engine().prefs().setString("gamelang", "EN");
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        perm = gm->find<PermData>();
        gifts = gm->find<GiftManager>();
        ASSERT_NE(gifts, nullptr);
        analytics->events.clear();
        m.act();
        settle();
        EXPECT_EQ(withoutBannerReports(analytics->names()), m.events);
    }
}

}  // namespace
}  // namespace qm::test
