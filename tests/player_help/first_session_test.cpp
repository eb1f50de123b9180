// A new player's first and second sessions in each language, run by the real binary from a
// script: the first question shows the swipe guide and then the typing line in the player's
// language; solving the word by keyboard ends the guide, and the next launch shows only the
// keyboard hint line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/content_codec.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

struct Session {
    const char* name;
    const char* options;
    const char* firstRun;     // gets a fresh player past the first screen
    const char* contentFile;  // the shipped puzzles of that language
    const char* guideText;
    const char* keyboardHint;
};

const Session kSessions[] = {
    {"TR", "--lang tr", "", "zorvellaData.json", "Harfleri klavyeden yazarak da oynayabilirsin.",
     "Klavye: harfleri yaz · Enter kontrol eder · Backspace siler"},
    {"EN", "--lang en", "", "zorvellaDataEN.json",
     "You can also type the letters on your keyboard.",
     "Keyboard: type the letters · Enter checks · Backspace undoes"},
    {"ES", "--lang es", "", "zorvellaDataES.json",
     "También puedes escribir las letras con el teclado.",
     "Teclado: escribe las letras · Intro comprueba · Retroceso borra"},
    {"DE", "--lang de", "", "zorvellaDataDE.json",
     "Du kannst die Buchstaben auch auf der Tastatur tippen.",
     "Tastatur: Buchstaben tippen · Enter prüft · Rücktaste löscht"},
    {"RU", "--lang ru", "", "zorvellaDataRU.json", "Буквы можно набирать и на клавиатуре.",
     "Клавиатура: буквы · Enter — проверить · Backspace — стереть"},
    {"DU", "--lang fr --edition dutch", "wait 0.2\ntap langSelectArea/buttons/langDU\n",
     "zorvellaDataDU.json", "Je kunt de letters ook op je toetsenbord typen.",
     "Toetsenbord: typ de letters · Enter controleert · Backspace wist"},
};

void PrintTo(const Session& s, std::ostream* os) {
    *os << s.name;
}

// The answer of the first question of house 1, where a new player starts.
std::string firstAnswer(const Session& s) {
    std::ifstream in(std::string(QM_BINARY_DIR) + "/assets/content/" + s.contentFile);
    std::stringstream text;
    text << in.rdbuf();
    ContentDecodeResult r = ContentCodec::decode(text.str());
    if (!r.houses || r.houses->count(1) == 0 || r.houses->at(1).empty()) return {};
    return r.houses->at(1).front().answer;
}

// Runs the game headless on the data folder; the lines that failed, or "" when none did.
// Stored values the script asked for with "prefs KEY" land in *prefs.
std::string runGame(const std::string& script, const std::string& dir, const Session& s,
                    nlohmann::json* prefs = nullptr) {
    const std::string scriptFile = dir + "/session.txt";
    std::ofstream(scriptFile) << script;
    const std::string cmd = std::string(QM_BINARY_DIR) + "/quillmere --script - --data-dir " + dir +
                            "/data --seed 7 " + s.options + " < " + scriptFile + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot start the game";
    std::string failed, acc;
    size_t lines = 0;
    char buf[8192];
    while (fgets(buf, sizeof buf, p)) {
        acc += buf;
        if (acc.back() != '\n') continue;
        auto j = nlohmann::json::parse(acc, nullptr, false);
        ++lines;
        if (j.is_discarded() || j.value("ok", true) == false) failed += "\n  " + acc;
        if (prefs && !j.is_discarded() && j.value("cmd", "") == "prefs")
            (*prefs)[j.value("key", "")] = j.value("value", nlohmann::json());
        acc.clear();
    }
    const int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failed += "\n  exit status " + std::to_string(status);
    const size_t commands = static_cast<size_t>(std::count(script.begin(), script.end(), '\n'));
    if (lines != commands)
        failed += "\n  " + std::to_string(lines) + " of " + std::to_string(commands) + " ran";
    return failed;
}

class FirstSessionTest : public ::testing::TestWithParam<Session> {};

TEST_P(FirstSessionTest, GuideShowsOnTheFirstQuestionAndNeverAfterASolvedWord) {
    const Session& s = GetParam();
    const std::string answer = firstAnswer(s);
    ASSERT_FALSE(answer.empty()) << "no first question in " << s.contentFile;
    test::TempDir dir;

    std::string first = s.firstRun;
    first +=
        "wait 5\n"
        "tap @oldStartButton\n"
        // The palette pops in, then the hand presses on the answer's first letter.
        "wait 0.8\n"
        "expect @guideHand activeInHierarchy false\n"
        "wait 1.0\n"
        "expect @guideHand activeInHierarchy true\n"
        "expect @guideText activeInHierarchy false\n"
        // After its first pass over at most seven letters, the typing line.
        "wait 4\n"
        "expect @guideText activeInHierarchy true\n"
        "expect @guideText text " +
        std::string(s.guideText) +
        "\n"
        "expect @keyboardHint activeInHierarchy false\n"
        // The player types the word: the guide is done for good.
        "key text " +
        answer +
        "\n"
        "expect @guideHand activeInHierarchy false\n"
        "key enter\n"
        "wait 0.1\n"
        "expect @guideHand activeInHierarchy false\n"
        "expect @guideText activeInHierarchy false\n"
        "prefs firstRunGuide\n"
        "quit\n";
    nlohmann::json stored;
    EXPECT_EQ(runGame(first, dir.path(), s, &stored), "") << "first session";
    EXPECT_EQ(stored["firstRunGuide"], 1) << "stored as done";

    std::string second =
        "wait 5\n"
        "tap @oldStartButton\n"
        "wait 6\n"
        "expect @guideHand activeInHierarchy false\n"
        "expect @guideText activeInHierarchy false\n"
        "expect @keyboardHint activeInHierarchy true\n"
        "expect @keyboardHint text " +
        std::string(s.keyboardHint) +
        "\n"
        "quit\n";
    EXPECT_EQ(runGame(second, dir.path(), s), "") << "second session";
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstSessionTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace qm
