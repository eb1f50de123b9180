// The main menu through the real binary, as a player goes through it: every button opens its
// panel, the back key and the panel's own close button shut it, and the language panel restarts
// the game in the scene of the chosen language.
#include <gtest/gtest.h>

#include <string>

#include "app_script/script_session.hpp"
#include "support/engine_fixture.hpp"

namespace {

using qm::test::Session;

bool shown(Session& game, const std::string& path) {
    return game.run("dump " + path)["activeInHierarchy"] == true;
}

std::string text(Session& game, const std::string& path) {
    nlohmann::json t = game.run("dump " + path)["text"];
    return t.is_string() ? t.get<std::string>() : std::string();
}

TEST(MenuScript, EveryButtonOpensItsPanelAndTheLanguageChangesTheScene) {
    qm::test::TempDir data;
    Session game("--lang en --seed 3 --data-dir " + data.path());
    game.run("wait 5");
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
        for (const std::string& shut : {std::string("key back"), "tap " + std::string(c.close)}) {
            ASSERT_EQ(game.run(std::string("tap ") + c.button)["ok"], true);
            game.run("wait 0.5");
            EXPECT_TRUE(shown(game, c.panel));
            game.run(shut);
            game.run("wait 0.1");
            EXPECT_FALSE(shown(game, c.panel)) << shut;
            EXPECT_TRUE(shown(game, "@mainmenuAreaCanvas"));
        }
    }
    // The settings lead on to the language panel, where Nederlands opens the Dutch scene.
    game.run("tap @settingsButton");
    game.run("wait 0.5");
    game.run("tap @dilButtonButton");
    game.run("wait 0.5");
    game.run("tap @languageDU");
    game.run("wait 6");
    // The Dutch scene: Dutch houses with Dutch titles, the screen in Dutch.
    EXPECT_EQ(game.run("prefs gamelang")["value"], "DU");
    const std::string dutch = text(game, "@hanename");
    EXPECT_EQ(dutch.substr(dutch.size() - 5), " huis") << dutch;
    EXPECT_EQ(text(game, "@ayarlar"), "INSTELLINGEN");
    game.run("tap @languageButton");
    game.run("wait 0.5");
    game.run("tap @languageES");
    game.run("wait 6");
    EXPECT_EQ(text(game, "@hanename").rfind("Casa de ", 0), 0u) << text(game, "@hanename");
    EXPECT_EQ(text(game, "@ayarlar"), "AJUSTES");
    game.run("quit");
}

}  // namespace
