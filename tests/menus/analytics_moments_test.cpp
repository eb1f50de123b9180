// The analytics vocabulary at its moments in the real scenes: what a player does, and the
// events and attribution tokens that follow.
#include <algorithm>
#include <functional>

#include "menus/menu_fixture.hpp"
#include "services/attribution/recording_attribution.hpp"
#include "services/event_controller.hpp"

namespace qm::test {
namespace {

class AnalyticsMomentsTest : public MenuTest {};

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
    const Moment moments[] = {
        {"first game", "Main", "EN", play, {"level_start_TR_001"}, {}},
        {"first game, Dutch", "MainDU", "DU", play, {"level_start_DU_001"}, {}},
        {"shuffle",
         "Main",
         "RU",
         [&, this] {
             play();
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
        setEdition(std::string(m.scene) == "MainDU");
        auto& attribution = Services::setAttribution(std::make_unique<RecordingAttribution>());
        engine().prefs().setString("gamelang", m.code);
        loadScene(m.scene);
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        perm = gm->permData;
        // Every scene load tells the social network the app was opened, once.
        auto names = analytics->names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "app_activation"), 1);
        analytics->events.clear();
        m.act();
        settle();
        // The play screen's banner reports its impression; the ad client's tests check that.
        names = analytics->names();
        names.erase(std::remove(names.begin(), names.end(), "ad_impression"), names.end());
        EXPECT_EQ(names, m.events);
        std::vector<std::string> tokens;
        for (const std::string& role : m.roles)
            tokens.push_back(EventController::defaultToken(role));
        EXPECT_EQ(attribution.tokens(), tokens);
    }
}

}  // namespace
}  // namespace qm::test
