// The reward buttons through the real binary, as a player presses them: the play screen's video
// button and the daily gift of the main menu against the real game server, with the events the
// game writes for its collector and what the server's collector then counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_script/script_session.hpp"
#include "server/server_process.hpp"
#include "support/engine_fixture.hpp"

namespace {

using qm::test::Session;

bool shown(Session& game, const std::string& path) {
    return game.run("dump " + path)["activeInHierarchy"] == true;
}

// The stored balance; a new player who has not been stored yet holds the starting 250.
int diamonds(Session& game) {
    nlohmann::json answer = game.run("prefs diamonds");
    if (answer.value("absent", false)) return 250;
    nlohmann::json v = answer["value"];
    return v.is_number() ? v.get<int>() : -1;
}

// The events the game wrote to its data folder's file, in order.
std::vector<nlohmann::json> events(const std::string& dataDir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) out.push_back(j);
    }
    return out;
}

std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& all, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : all)
        if (e.value("event", "") == name) out.push_back(e);
    return out;
}

// A settings folder of the test's own for the child (which reads it all along); the old one
// comes back at the end of the test.
class ChildSettings {
  public:
    explicit ChildSettings(const std::string& json) {
        std::filesystem::create_directories(dir_.path() + "/quillmere");
        std::ofstream(dir_.path() + "/quillmere/settings.json") << json;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    ~ChildSettings() {
        if (old_)
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

  private:
    qm::test::TempDir dir_;
    std::optional<std::string> old_;
};

TEST(RewardButtonsScript, ThePlayScreensVideoPaysFiftyAndCountsTheVideo) {
    qm::test::TempDir data;
    // No server: nothing to upload to, the events stay in the file.
    ChildSettings settings(R"({"serverHost": "127.0.0.1", "accountPort": 9, "gamePort": 9})");
    Session game("--lang en --seed 3 --data-dir " + data.path());
    game.run("wait 5");
    ASSERT_EQ(game.run("tap @oldStartButton")["ok"], true);
    game.run("wait 1");
    const int before = diamonds(game);
    ASSERT_EQ(game.run("tap @ingameadbutton")["ok"], true);
    game.run("wait 0.5");
    // The video covers the screen with its countdown; it pays at its end.
    ASSERT_TRUE(shown(game, "@houseAdPanel"));
    EXPECT_EQ(game.run("tap @houseAdPanel/closeButton")["ok"], true) << "a video may be left";
    game.run("wait 0.5");
    EXPECT_FALSE(shown(game, "@houseAdPanel"));
    EXPECT_EQ(diamonds(game), before) << "a video left early pays nothing";
    ASSERT_EQ(game.run("tap @ingameadbutton")["ok"], true);
    game.run("wait 16");
    EXPECT_FALSE(shown(game, "@houseAdPanel"));
    EXPECT_TRUE(shown(game, "@gameAreaCanvas"));
    EXPECT_EQ(diamonds(game), before + 50);
    EXPECT_EQ(game.run("prefs rwdCompleted")["value"], 1);
    game.run("quit");

    const auto all = events(data.path());
    EXPECT_EQ(named(all, "gp_direct_rw_clickTR").size(), 2u);
    EXPECT_EQ(named(all, "trg_rewarded").size(), 1u);
    // The paid video counts under the attribution layer's every-question token.
    EXPECT_FALSE(named(all, "attribution").empty());
    // Each shown video reports its impression with the six parameters.
    bool rewardedImpression = false;
    for (const auto& e : named(all, "ad_impression")) {
        const nlohmann::json p = e.value("params", nlohmann::json::object());
        for (const char* key :
             {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"})
            EXPECT_TRUE(p.contains(key)) << key << " in " << e.dump();
        if (p.value("ad_format", "") == "REWARDED") rewardedImpression = true;
        EXPECT_EQ(p.value("currency", ""), "USD");
    }
    EXPECT_TRUE(rewardedImpression);
}

TEST(RewardButtonsScript, TheDailyGiftIsClaimedDoubledAndReachesTheCollector) {
    qm::test::ServerProcess server;
    // The start call answers with the content the game ships.
    ASSERT_EQ(server.command({"content", "publish", std::string(QM_BINARY_DIR) + "/assets/content"})
                  .exitCode,
              0);
    ASSERT_TRUE(server.start());
    qm::test::TempDir data;
    // The game reads its settings again at each upload: they stay for the whole session.
    ChildSettings settings(R"({"serverHost": "127.0.0.1", "accountPort": )" +
                           std::to_string(server.accountPort()) + R"(, "gamePort": )" +
                           std::to_string(server.gamePort()) + "}");
    std::optional<Session> game;
    game.emplace("--lang en --seed 3 --data-dir " + data.path());
    game->run("wait 6");
    // The server's clock says the first gift is ready.
    ASSERT_TRUE(shown(*game, "@mainGiftArea"));
    EXPECT_EQ(game->run("dump @mainGiftCountdownText")["text"], "READY");
    ASSERT_EQ(game->run("tap @mainGiftArea")["ok"], true);
    game->run("wait 0.5");
    ASSERT_TRUE(shown(*game, "@diamondAreaADS"));
    const std::string amount =
        game->run("dump @diamondAreaADS/panel/summon/Popup/Info/diamondval")["text"];
    ASSERT_FALSE(amount.empty());
    const int before = diamonds(*game);
    ASSERT_EQ(game->run("tap @diamondAreaADS/panel/izleButton")["ok"], true);
    game->run("wait 0.5");
    ASSERT_TRUE(shown(*game, "@houseAdPanel"));
    game->run("wait 16");
    EXPECT_FALSE(shown(*game, "@diamondAreaADS"));
    EXPECT_EQ(diamonds(*game), before + 2 * std::stoi(amount));
    // The next gift waits for its period: the area is back with its countdown.
    EXPECT_TRUE(shown(*game, "@mainGiftArea"));
    EXPECT_NE(game->run("dump @mainGiftCountdownText")["text"], "READY");
    // The upload runs on its own timer.
    game->run("wait 65");
    game->run("quit");
    game.reset();

    const auto all = events(data.path());
    for (const char* name :
         {"gunluk_hediye_1", "gunluk_h_topla_ads_2", "reward_gift_main", "trg_rewarded"})
        EXPECT_EQ(named(all, name).size(), 1u) << name;
    // A stopped server has written everything it answered.
    EXPECT_EQ(server.stop(), 0);
    const qm::test::CommandResult report = server.command({"analytics", "report"});
    ASSERT_EQ(report.exitCode, 0);
    for (const char* name : {"gunluk_hediye_1", "gunluk_h_topla_ads_2", "reward_gift_main",
                             "trg_rewarded", "ad_impression", "attribution"})
        EXPECT_NE(report.out.find(std::string("  ") + name + "  "), std::string::npos)
            << name << " not counted:\n"
            << report.out;
}

}  // namespace
