// A player's session per language, run by the real binary from a script: first start on a
// device in that language, the loading panel, the main menu, the houses screen, the play screen
// and its ask-a-friend box, each checked for its words, with pictures taken on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "screens/screen_texts.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

struct Session {
    const char* name;
    size_t column;         // in the word tables
    const char* options;   // how the binary is started
    const char* firstRun;  // script lines that get a fresh player past the first screen
};

// Dutch is not taken from the device: the first run asks, and the player picks it.
const Session kSessions[] = {
    {"TR", 0, "--lang tr", ""},
    {"EN", 1, "--lang en", ""},
    {"ES", 2, "--lang es", ""},
    {"DE", 3, "--lang de", ""},
    {"RU", 4, "--lang ru", ""},
    {"DU", 5, "--lang fr --edition dutch", "wait 0.2\ntap langSelectArea/buttons/langDU\n"},
};

std::string words(const char* field, size_t column) {
    for (const auto& t : test::kScreenTexts)
        if (std::string(t.field) == field && t.words[column]) return t.words[column];
    ADD_FAILURE() << "no words for " << field;
    return {};
}

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;
};

// Runs the game headless with the script on its standard input, one JSON line per command.
GameRun runGame(const std::string& script, const std::string& dataDir, const std::string& options) {
    const std::string scriptFile = dataDir + "/session.txt";
    std::ofstream(scriptFile) << script;
    const std::string cmd = std::string(QM_BINARY_DIR) + "/quillmere --script - --data-dir " +
                            dataDir + "/data --seed 7 " + options + " < " + scriptFile +
                            " 2>/dev/null";
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[8192];
    std::string acc;
    while (fgets(buf, sizeof buf, p)) {
        acc += buf;
        if (acc.back() == '\n') {
            run.lines.push_back(nlohmann::json::parse(acc, nullptr, false));
            acc.clear();
        }
    }
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Width and height from a PNG file's header; 0x0 when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int i) {
        return unsigned(h[i]) << 24 | unsigned(h[i + 1]) << 16 | unsigned(h[i + 2]) << 8 | h[i + 3];
    };
    return {be(16), be(20)};
}

void PrintTo(const Session& s, std::ostream* os) {
    *os << s.name;
}

class ScreenScriptTest : public ::testing::TestWithParam<Session> {};

TEST_P(ScreenScriptTest, EachScreenOfASessionShowsTheLanguagesWords) {
    const Session& s = GetParam();
    const size_t c = s.column;
    test::TempDir dir;
    const std::string menuShot = dir.path() + "/menu.png", housesShot = dir.path() + "/houses.png",
                      playShot = dir.path() + "/play.png";
    auto expect = [&](const std::string& path, const char* field) {
        return "expect " + path + " text " + words(field, c) + "\n";
    };
    std::string script = s.firstRun;
    script +=
        "wait 0.7\n"
        "expect @loaderPanel activeInHierarchy true\n" +
        expect("@loadingText", "loadingText") +
        "wait 5\n"
        "expect @loaderPanel activeInHierarchy false\n"
        "expect @mainmenuAreaCanvas activeInHierarchy true\n" +
        expect("@sesler", "sesler") + expect("@mainGunlukBulmacaText", "mainGunlukBulmacaText") +
        "screenshot " + menuShot + "\n" +
        "tap @haneScreenButton\n"
        "wait 0.8\n"
        "expect @haneScreen activeInHierarchy true\n" +
        expect("@haneler", "haneler") + "screenshot " + housesShot + "\n" +
        "key back\n"
        "wait 0.5\n"
        "expect @haneScreen activeInHierarchy false\n"
        // Panels not open yet already hold their words, the longest ones too.
        + expect("@enteranceText", "enteranceText") +
        expect("@kayitliOyunuYukle", "kayitliOyunuYukle") +
        expect("@siralamalariniyukselt", "siralamalariniyukselt") +
        "tap @oldStartButton\n"
        "wait 1.5\n"
        "expect @gameAreaCanvas activeInHierarchy true\n"
        // A player stuck for 20 seconds is offered to ask a friend.
        "wait 21\n"
        "tap gameAreaCanvas/gamebuttons/askfriendbutton\n"
        "wait 0.5\n"
        "expect @askFriendInfoBox activeInHierarchy true\n" +
        expect("@arkadasinaSorText", "arkadasinaSorText") + expect("@sor", "sor") + "screenshot " +
        playShot + "\n";

    GameRun run = runGame(script, dir.path(), s.options);
    std::string failed;
    for (const auto& l : run.lines)
        if (l.is_discarded() || l.value("ok", true) == false) failed += "\n  " + l.dump();
    EXPECT_EQ(failed, "") << s.name;
    EXPECT_EQ(run.exitCode, 0);
    // Every line ran: nothing stopped the session early.
    EXPECT_EQ(run.lines.size(),
              static_cast<size_t>(std::count(script.begin(), script.end(), '\n')));

    for (const std::string& shot : {menuShot, housesShot, playShot}) {
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        EXPECT_EQ(pngSize(shot), std::make_pair(540u, 960u)) << shot;
        // A drawn screen, not an empty frame.
        EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenScriptTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace qm
