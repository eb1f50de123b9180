// Sessions that end badly or are played in a hurry, driven through the game's real input path:
// the process killed at every kind of moment of its writes, leaving the play screen while the
// letters still fly, shuffling while a shuffle still moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app_script/script_session.hpp"
#include "persistence/content_codec.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

Question q(int id, const char* clue, const char* answer) {
    return {id, clue, answer};
}

// Two short houses in English; the answers are known, their letters found on the palette.
class FaultSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HouseMap file1{{1, {q(1, "Opposite of cold", "WARM"), q(2, "A domestic feline", "CATS")}},
                       {2, {q(3, "Frozen water", "ICED"), q(4, "Not closed", "OPEN")}}};
        HouseMap file2{{21, {q(5, "Paper pages", "BOOK")}}};
        std::ofstream(content_.path() + "/zorvellaDataEN.json") << ContentCodec::encode(file1);
        std::ofstream(content_.path() + "/zorvellaData2EN.json") << ContentCodec::encode(file2);
    }

    std::string args() const {
        return "--lang en --seed 11 --data-dir " + data_.path() + " --content-dir " +
               content_.path();
    }

    // The swipe that spells the answer of the clue on screen; empty for an unknown clue.
    std::string swipeFor(test::Session& game) {
        static const std::map<std::string, std::string> answers{{"Opposite of cold", "WARM"},
                                                                {"A domestic feline", "CATS"},
                                                                {"Frozen water", "ICED"},
                                                                {"Not closed", "OPEN"}};
        const nlohmann::json clue = game.run("dump @questionText")["text"];
        auto it = clue.is_string() ? answers.find(clue.get<std::string>()) : answers.end();
        return it == answers.end() ? std::string() : game.swipeCommand(it->second);
    }

    using Position = std::tuple<int, int, int>;  // house, question number, index
    Position stored(test::Session& game) {
        auto value = [&](const char* key, int def) {
            auto j = game.run(std::string("prefs ") + key);
            return j.contains("value") ? j["value"].get<int>() : def;
        };
        return {value("currentLevelNoEN", 1), value("currentQuestionNoEN", 1),
                value("currentQuestionIndexEN", 0)};
    }

    test::TempDir content_;
    test::TempDir data_;
};

TEST_F(FaultSessionTest, LeavingWhileTheLettersFlyCountsTheAnswerOnceAndTheMenuShowsIt) {
    test::Session game(args());
    ASSERT_EQ(game.run("wait 5")["ok"], true);
    game.run("tap @oldStartButton");
    game.run("wait 1");
    const std::string swipe = swipeFor(game);
    ASSERT_FALSE(swipe.empty());
    ASSERT_EQ(game.run(swipe)["ok"], true);
    game.run("wait 0.1");
    ASSERT_EQ(game.run("key back")["ok"], true);
    game.run("wait 4");
    EXPECT_EQ(game.run("dump @mainmenuAreaCanvas")["activeInHierarchy"], true);
    EXPECT_EQ(game.run("dump @main/haneinfo/data")["text"], "2/2");
    for (const char* panel : {"@rateUsPanel", "@endOfSetPanel", "@haneFinishArea"})
        EXPECT_NE(game.run(std::string("dump ") + panel)["activeInHierarchy"], true)
            << panel << " is open over the menu";
    EXPECT_EQ(stored(game), Position(1, 2, 1));
    // Back in play, the next question is on screen and the caption agrees.
    game.run("tap @oldStartButton");
    game.run("wait 1");
    EXPECT_EQ(game.run("dump @questionText")["text"], "A domestic feline");
    EXPECT_EQ(game.run("dump @levelInfo")["text"], "2/2");
    game.run("quit");
}

TEST_F(FaultSessionTest, AShuffleDuringAShuffleLeavesAWordThatCanStillBeSpelled) {
    test::Session game(args());
    ASSERT_EQ(game.run("wait 5")["ok"], true);
    game.run("tap @oldStartButton");
    game.run("wait 1");
    auto places = [&] {
        std::set<std::pair<double, double>> at;
        for (int k = 1; k <= 4; ++k) {
            auto p = game.run("dump @palet4/letter" + std::to_string(k))["position"];
            at.emplace(p[0].get<double>(), p[1].get<double>());
        }
        return at;
    };
    const auto home = places();
    ASSERT_EQ(home.size(), 4u);
    game.run("tap @shuffleButton");
    game.run("wait 0.05");
    game.run("key back");
    game.run("tap @oldStartButton");
    game.run("tap @shuffleButton");
    game.run("wait 3");
    EXPECT_EQ(places(), home) << "letters left on top of one another";
    const std::string swipe = swipeFor(game);
    ASSERT_FALSE(swipe.empty());
    ASSERT_EQ(game.run(swipe)["ok"], true);
    game.run("wait 3");
    EXPECT_EQ(stored(game), Position(1, 2, 1)) << "the word could not be spelled";
    game.run("quit");
}

// The game is killed just before one of the writes of a short session, for write after write;
// the next start must find a consistent position (one the session passed through) in a store
// that is not taken for broken.
TEST_F(FaultSessionTest, AKillAtAnyWriteLeavesAConsistentPositionForTheNextStart) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing; scripts/install-deps installs it";
    // The session once, to learn its commands: answers found on the palettes, a house change.
    std::vector<std::string> script{"wait 5", "tap @oldStartButton", "wait 1"};
    {
        test::Session game(args());
        for (const auto& c : script) game.run(c);
        for (int answer = 0; answer < 3; ++answer) {
            const std::string swipe = swipeFor(game);
            ASSERT_FALSE(swipe.empty());
            game.run(swipe);
            script.push_back(swipe);
            for (const char* c : {"wait 3", "tap @haneFinishArea/continueButton", "wait 5"}) {
                if (std::string(c).rfind("tap", 0) == 0 &&
                    game.run("dump @haneFinishArea")["activeInHierarchy"] != true)
                    continue;
                game.run(c);
                script.push_back(c);
            }
        }
        ASSERT_EQ(stored(game), Position(2, 4, 1));
        game.run("quit");
    }
    script.push_back("quit");
    const std::string scriptFile = content_.path() + "/session.txt";
    {
        std::ofstream out(scriptFile);
        for (const auto& c : script) out << c << "\n";
    }
    const std::set<Position> passed{{1, 1, 0}, {1, 2, 1}, {2, 3, 0}, {2, 4, 1}};
    auto fresh = [&] {
        fs::remove_all(data_.path());
        fs::create_directories(data_.path());
    };
    // LeakSanitizer cannot run under a tracer, so a sanitizer build leaves leak checks to the
    // other tests here.
    auto play = [&](const std::string& strace) {
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + strace + " " +
                                std::string(QM_BINARY_DIR) + "/quillmere --script " + scriptFile +
                                " " + args() + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };

    // How many writes the whole session makes.
    fresh();
    const std::string trace = content_.path() + "/writes.txt";
    ASSERT_EQ(play("strace -f -qq -e trace=pwrite64 -o " + trace), 0);
    std::ifstream lines(trace);
    int writes = 0;
    for (std::string l; std::getline(lines, l);) writes += l.find("pwrite64(") != std::string::npos;
    ASSERT_GT(writes, 10);

    // A bounded number of kill points, spread over the whole session.
    const int points = std::min(writes, 16);
    for (int i = 0; i < points; ++i) {
        const int k = 1 + static_cast<int>(static_cast<long long>(i) * (writes - 1) / (points - 1));
        SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(writes));
        fresh();
        play(
            "strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGKILL:when=" +
            std::to_string(k));
        test::Session again(args());
        ASSERT_EQ(again.run("wait 5")["ok"], true);
        const Position at = stored(again);
        EXPECT_TRUE(passed.count(at))
            << std::get<0>(at) << "/" << std::get<1>(at) << "/" << std::get<2>(at);
        const int index = std::get<2>(at);
        EXPECT_EQ(again.run("dump @main/haneinfo/data")["text"], std::to_string(index + 1) + "/2");
        again.run("quit");
        for (const auto& e : fs::directory_iterator(data_.path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
                << e.path();
    }
}

}  // namespace
}  // namespace qm
