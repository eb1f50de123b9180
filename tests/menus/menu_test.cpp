// The main menu's buttons and panels as a player meets them: each button opens its panel, the
// panel's own close button and the back key close it, links open their configured addresses,
// and the language panel restarts the game in the scene of the chosen language.
#include <filesystem>

#include "engine/http/http_client.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/slider.hpp"
#include "lang/language_manager.hpp"
#include "menus/menu_fixture.hpp"
#include "services/outside_links.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/test_http_server.hpp"

namespace qm::test {
namespace {

// Runs every row twice, closing first with the panel's own control and then with the back key. The
// second round also shows that a panel opens again after it has been closed once.
TEST_F(MenuTest, EveryMenuButtonOpensItsPanelAndBothWaysBackCloseIt) {
    startMain();
    // A row holds the button to tap, the panel it must open and the control that closes it. The
    // exit question is left through its No button, so its third column differs from the others.
    struct {
        const char* button;
        const char* panel;
        const char* close;
    } cases[] = {
        {"@settingsButton", "@settings", "@settings/closeButton"},
        {"@languageButton", "@language", "@language/closeButton"},
        {"@digeroyunlarButton", "@digeroyunlarPanel", "@digeroyunlarPanel/closeButton"},
        {"@exitButton", "@quitpanelMain", "@exitNoButton"},
        {"@mainShareButton", "@shareSheet", "@shareSheet/closeButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        for (bool byBackKey : {false, true}) {
            tap(c.button);
            advance(0.5);  // the panels pop in
            // A panel that did not open ends the test here. Otherwise the back key or the close
            // tap below would act on the bare menu and the later checks would mislead.
            ASSERT_TRUE(active(c.panel));
            if (byBackKey)
                backKey();
            else
                tap(c.close);
            EXPECT_FALSE(active(c.panel));
            // Closing a panel must not change the screen behind it: the menu canvas has to be
            // active and the two play canvases inactive.
            EXPECT_TRUE(onMainMenu());
        }
    }
    // With nothing open the back key stays on the menu and never asks to leave.
    backKey();
    EXPECT_TRUE(onMainMenu());
    EXPECT_FALSE(active("@quitpanelMain"));
    EXPECT_FALSE(engine().quitRequested());
}

// No is answered first, because its check needs a quit request that no Yes has set yet. The second
// tap on the exit button then also shows that the question can be asked again after a No.
TEST_F(MenuTest, TheExitQuestionEndsTheGameOnlyOnYes) {
    startMain();
    tap("@exitButton");
    tap("@exitNoButton");
    EXPECT_FALSE(engine().quitRequested());
    tap("@exitButton");
    tap("@exitYesButton");
    EXPECT_FALSE(active("@quitpanelMain"));
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuTest, SettingsLeadToLanguageAndConsent) {
    startMain();
    tap("@settingsButton");
    tap("@dilButtonButton");
    EXPECT_TRUE(active("@language"));
    tap("@language/closeButton");
    // Closing the language panel has to leave the settings showing, since the consent and sound
    // buttons tapped next are reached from there.
    EXPECT_TRUE(active("@settings"));

    // Yes comes before No, so the stored value goes from 1 to 0 and the second round passes only
    // if the new answer replaces the old one.
    for (auto [answer, stored] : {std::pair{"@izinEvetButton", 1}, {"@izinHayirButton", 0}}) {
        SCOPED_TRACE(answer);
        tap("@izinButtonButton");
        ASSERT_TRUE(active("@consent"));
        advance(0.4);  // the question pops in
        tap(answer);
        EXPECT_FALSE(active("@consent"));
        // The fallback of -1 is neither answer, so a key that was never written fails even in the
        // round that expects 0.
        EXPECT_EQ(engine().prefs().getInt("consent", -1), stored);
    }
    // The settings' sound switch and the menu's toggle show the same state.
    for (auto [stored, word] : {std::pair{0, "OFF"}, {1, "ON"}}) {
        // The first tap must store 0 and show OFF, so sound has to count as on when the scene
        // starts. The second tap brings it back to 1 and ON.
        tap("@soundSettingButton");
        EXPECT_EQ(engine().prefs().getInt("sounds", -1), stored);
        EXPECT_EQ(text("@soundSettingText"), word);
        EXPECT_EQ(text("@soundStateText"), word);
    }
    // The labels follow the language like the rest of the screen.
    EXPECT_EQ(text("@dilButton"), "Language");
    EXPECT_EQ(text("@izinEvet"), "YES");
}

TEST_F(MenuTest, OutsideLinksOpenTheirConfiguredAddresses) {
    // No terms page and no Twitter page are set here on purpose: the terms row must fall back to
    // the privacy page, and the Twitter row must open nothing.
    writeSettings(R"({"privacyPageUrl": "https://pages.test/privacy",
                      "facebookPageUrl": "https://social.test/fb",
                      "instagramPageUrl": "https://social.test/ig",
                      "contactAddress": "team@pages.test"})");
    startMain();
    tap("@settingsButton");
    struct {
        const char* button;  // a path to tap, or a handler to call
        std::string url;     // empty: nothing opens
        const char* event;
    } cases[] = {
        {"@gizlilikPolitikasiButton", "https://pages.test/privacy", nullptr},
        // Without a page of their own the terms are on the privacy page.
        {"@kullanimSartlariButton", "https://pages.test/privacy", nullptr},
        {"@lisansButton", "https://creativecommons.org/licenses/by/3.0/deed.en", nullptr},
        // The contact form's mail button writes to the contact address.
        {"GameButtonsManager.SendEmail",
         "mailto:team@pages.test?subject=Contact%20-%20Quillmere&body=", nullptr},
        {"GameButtonsManager.openFacebook", "https://social.test/fb", "c_click_facebook"},
        {"GameButtonsManager.openInstagram", "https://social.test/ig", "c_click_instagram"},
        {"GameButtonsManager.goToInstagram", "https://social.test/ig", nullptr},
        {"GameButtonsManager.openTwitter", "", "c_click_twitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        analytics->events.clear();
        // Puts a known address in place before each row. The terms row expects the same page as
        // the row before it, so without this a button that did nothing would still pass, and the
        // Twitter row needs an address that must stay unchanged.
        Device::openUrl("https://before.test/");
        // A leading @ marks an object to tap; any other string is a handler name that is called
        // directly, with no button involved.
        if (c.button[0] == '@') {
            tap(c.button);
            // The next button to tap sits in the settings, so they are opened again if this tap
            // took them off the screen.
            if (!active("@settings")) tap("@settingsButton");
        } else {
            call(c.button);
        }
        EXPECT_EQ(Device::lastOpenedUrl(), c.url.empty() ? "https://before.test/" : c.url);
        // The whole list is compared, so a null event means that nothing may be logged. The null
        // is tested first because a string cannot be built from it.
        EXPECT_EQ(analytics->names(),
                  c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
}

TEST_F(MenuTest, ATermsPageOfItsOwnAndTheDefaultsWhenNothingIsSet) {
    startMain();
    call("GameButtonsManager.privacyPolicyOrvan");
    // SetUp wrote an empty settings object, so the address opened here has to be the built-in
    // default.
    EXPECT_EQ(Device::lastOpenedUrl(), OutsideLinks::defaultAddress("privacyPageUrl"));
    // The file is rewritten while the scene is running, so the next call passes only if the
    // handler works from the settings as they are at that moment.
    writeSettings(R"({"termsPageUrl": "https://pages.test/terms"})");
    call("GameButtonsManager.termsAndConditionOrvan");
    EXPECT_EQ(Device::lastOpenedUrl(), "https://pages.test/terms");
    // An address the opener refuses opens nothing and the game goes on.
    writeSettings(R"({"privacyPageUrl": "file:///etc/passwd"})");
    call("GameButtonsManager.privacyPolicyOrvan");
    // The terms page from the step before is still the last address remembered. Falling back to
    // the default privacy page would have replaced it, so a refused address must not lead to the
    // default either.
    EXPECT_EQ(Device::lastOpenedUrl(), "https://pages.test/terms");
}

TEST_F(MenuTest, OtherGamesComeFromTheSettings) {
    startMain();
    tap("@digeroyunlarButton");
    EXPECT_TRUE(active("@digerOyunYok"));
    EXPECT_TRUE(find("@digeroyunlarPanel/box/list")->findChild("gameEntry"));

    restart();
    // The unusable entry stands between two good ones, so leaving it out must not cut the list
    // short: Night Letters still has to appear after it.
    writeSettings(R"({"otherGames": [{"name": "Tile Garden", "url": "https://store.test/tiles"},
                                     {"name": 7},
                                     {"name": "Night Letters", "url": "https://store.test/nl"}]})");
    startMain();
    tap("@digeroyunlarButton");
    EXPECT_FALSE(active("@digerOyunYok"));
    SceneObject* list = find("@digeroyunlarPanel/box/list");
    // Counts only the children that are switched on, since the list can also hold objects that are
    // not on show.
    std::vector<SceneObject*> shown;
    for (const auto& c : list->children())
        if (c->activeSelf()) shown.push_back(c.get());
    ASSERT_EQ(shown.size(), 2u);  // the entry without a url is left out
    EXPECT_EQ(shown[1]->getComponentInChildren<Label>()->text(), "Night Letters");
    advance(0.5);
    tap("@digeroyunlarPanel/box/list/#2");
    EXPECT_EQ(Device::lastOpenedUrl(), "https://store.test/nl");
}

// The same four buttons are checked while the map is open and again after the back key, so one
// that stays hidden is caught and named in the failure.
TEST_F(MenuTest, TheHouseMapHidesTheCornerButtonsAndTheBackKeyBringsThemBack) {
    startMain();
    tap("@haneScreenButton");
    for (const char* b :
         {"@settingsButton", "@languageButton", "@mainShareButton", "@messageButton"})
        EXPECT_FALSE(active(b)) << b;
    backKey();
    EXPECT_FALSE(active("@haneScreen"));
    for (const char* b :
         {"@settingsButton", "@languageButton", "@mainShareButton", "@messageButton"})
        EXPECT_TRUE(active(b)) << b;
}

TEST_F(MenuTest, TheSoundSliderShowsTheStateAndTheToggleChangesIt) {
    startMain();
    auto* slider = find("@soundSlider")->getComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    // The slider only displays the state. The player changes it through the toggle around it, so
    // it must not take input itself.
    EXPECT_FALSE(slider->interactable());
    // Sound starts on, so the taps give 0, 1 and 0 again. The slider's value must equal the stored
    // number after each one.
    for (int expected : {0, 1, 0}) {
        // A tap on the slider itself reaches the toggle around it.
        tap("@soundSlider");
        EXPECT_EQ(engine().prefs().getInt("sounds", -1), expected);
        EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(expected));
    }
}

TEST_F(MenuTest, TheMenuIsRefreshedWhenAHouseChangeSendsThePlayerBack) {
    remote->remoteValues = {{"newmain", 1}, {"newmainstart", 2}};
    startMain();
    EXPECT_TRUE(active("@singleStartButton"));
    EXPECT_FALSE(active("@multiStartButton"));
    perm->currentLevelNo = 1;
    // Question indexes start at 0, so a house of 10 questions ends at index 9. Standing on the
    // last one, the player is ready to move on to house 2.
    perm->currentQuestionIndex = store->getQuestionCount(1) - 1;
    gm->startGame();
    settle();
    gm->goNextHane();
    settle();
    ASSERT_TRUE(onMainMenu());
    // The start button has to change along with the house. A menu still showing what it drew at
    // the start would keep the single button.
    EXPECT_FALSE(active("@singleStartButton"));
    EXPECT_TRUE(active("@multiStartButton"));
    EXPECT_EQ(text("@levelText"), LanguageManager::getLevel(2));
}

TEST_F(MenuTest, TestOperations) {
    DocumentServer server;
    startMain();
    // The connection test writes into a panel of its own; the scene here gives it a bare label.
    SceneObject* area = find("@settings");
    buttons->testArea = area;
    SceneObject* label = area->findChild("ayarlar");
    // Gives the area a child with the name text. The pointer is kept because a search for the old
    // name no longer finds the label, and its text is read after each request.
    label->setName("text");
    // Cuts the server's address at its last slash, so that each row can add a path of its own.
    const std::string base = server.url().substr(0, server.url().rfind('/'));
    struct {
        std::string api;
        std::string path;
        std::string starts;
    } cases[] = {{base, "/config.json", "Connected!"},
                 {base, "/missing", "ERR:HTTP 404"},
                 {unreachableUrl(), "", "ERR:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        buttons->api = c.api;
        buttons->getBasics = c.path;
        call("GameButtonsManager.startProcess");
        // The requests are real ones, so the loop waits for network activity and settles the game
        // after each wait to let the result reach the label. The limit of 200 rounds keeps a
        // request that never ends from hanging the test.
        for (int i = 0; i < 200 && engine().http().inFlight() > 0; ++i) {
            engine().http().waitForActivity(20);
            settle();
        }
        // Finding the prefix at position 0 means the text starts with it; whatever follows is free
        // to vary.
        EXPECT_EQ(label->getComponent<Label>()->text().rfind(c.starts, 0), 0u)
            << label->getComponent<Label>()->text();
    }

    call("GameButtonsManager.sonHaneTest");
    // House numbers run through 20 and then on through the entries of data2, so 5 entries there
    // would make 25 the last house.
    const int last = 20 + static_cast<int>(store->data2.size());
    EXPECT_EQ(perm->currentLevelNo, last);
    EXPECT_EQ(perm->currentQuestionIndex, store->getQuestionCount(last) - 1);

    // Plants a key that resetData has to remove, so the check cannot pass merely because the key
    // was never there.
    engine().prefs().setInt("sessionStart", 4);
    call("GameButtonsManager.resetData");
    EXPECT_FALSE(engine().prefs().hasKey("sessionStart"));
    // Allows up to two seconds of game time in steps of 0.1 and stops as soon as the loader is
    // active. untilScene would run on for another 4.1 seconds, in which the loader can move on to
    // the next scene.
    for (int i = 0; i < 20 && engine().scenes().activeName() != "Loader"; ++i) advance(0.1);
    EXPECT_EQ(engine().scenes().activeName(), "Loader");
}

class LanguageChangeTest : public MenuTest {
  protected:
    // Needs the main menu on screen. The choice leads to a scene load, so callers follow it with
    // untilScene, which also fetches the new GlobalManager.
    void chooseLanguage(const char* button) {
        tap("@languageButton");
        tap(button);
    }
};

TEST_F(LanguageChangeTest, DutchPlaysInItsOwnSceneAndEveryOtherLanguageInMain) {
    // Both play scenes have to be in the list before the start, so that the chosen language and
    // not the list decides between them.
    engine().scenes().setSceneList({"Loader", "Main", "MainDU"});
    startMain("EN");
    chooseLanguage("@languageDU");
    EXPECT_EQ(engine().prefs().getString("gamelang"), "DU");
    untilScene("MainDU");
    // Each round ends back in the Dutch scene, so the wait for Main in the next one cannot be met
    // by a scene that was already there.
    for (const char* code : {"TR", "RU", "ES"}) {
        SCOPED_TRACE(code);
        chooseLanguage((std::string("@language") + code).c_str());
        untilScene("Main");
        EXPECT_EQ(engine().prefs().getString("gamelang"), code);
        chooseLanguage("@languageDU");
        untilScene("MainDU");
    }
}

TEST_F(LanguageChangeTest, AForcedEditionPlaysEveryLanguageInItsScene) {
    setEdition(true);  // the scene list holds "MainDU" only
    engine().prefs().setString("gamelang", "TR");
    loadScene("Loader");
    untilScene("MainDU");
    // The Dutch scene shows Dutch houses; the title must not mix in a Turkish ending.
    std::string title = text("@hanename");
    // The ending is 5 characters long, so it must be found 5 before the end: in "Eerste huis", 11
    // characters, rfind gives 6.
    EXPECT_EQ(title.rfind(" huis"), title.size() - 5) << title;
    EXPECT_EQ(title.find("Hanesi"), std::string::npos) << title;

    chooseLanguage("@languageEN");
    untilScene("MainDU");
    // The player's own choice is kept in the preferences even though the scene remains the Dutch
    // one.
    EXPECT_EQ(engine().prefs().getString("gamelang"), "EN");
}

}  // namespace
}  // namespace qm::test
