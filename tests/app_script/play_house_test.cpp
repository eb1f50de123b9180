// A whole house played through the game's real input path by a script: the binary headless,
// a small content of our own, the palette read back line by line and the answers swiped.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app_script/script_session.hpp"
#include "persistence/content_codec.hpp"
#include "support/engine_fixture.hpp"

namespace {

using qm::test::Session;

qm::Question q(int id, const char* clue, const char* answer) {
    return {id, clue, answer};
}

TEST(PlayHouse, AScriptSwipesEveryAnswerOfAHouseAndReachesTheNextHouse) {
    qm::test::TempDir content;
    qm::HouseMap file1{{1,
                        {q(1, "Opposite of cold", "WARM"), q(2, "A domestic feline", "CATS"),
                         q(3, "Frozen water", "ICED")}},
                       {2, {q(4, "Not closed", "OPEN"), q(5, "A large body of water", "LAKE")}}};
    qm::HouseMap file2{{21, {q(6, "Shelf of books", "READ"), q(7, "Paper pages", "BOOK")}}};
    std::ofstream(content.path() + "/zorvellaDataEN.json") << qm::ContentCodec::encode(file1);
    std::ofstream(content.path() + "/zorvellaData2EN.json") << qm::ContentCodec::encode(file2);
    qm::test::TempDir data;
    Session game("--lang en --seed 11 --data-dir " + data.path() + " --content-dir " +
                 content.path());

    ASSERT_EQ(game.run("wait 5")["ok"], true);
    ASSERT_EQ(game.run("tap @oldStartButton")["ok"], true);
    game.run("wait 1");
    std::map<std::string, std::string> answers{
        {"Opposite of cold", "WARM"}, {"A domestic feline", "CATS"}, {"Frozen water", "ICED"}};
    for (int i = 0; i < 3; ++i) {
        std::string clue = game.run("dump @questionText")["text"];
        ASSERT_TRUE(answers.count(clue)) << clue;
        const std::string answer = answers[clue];
        EXPECT_EQ(game.run("dump @levelInfo")["text"], std::to_string(i + 1) + "/3");
        ASSERT_TRUE(game.swipeWord(answer)) << answer;
        game.run("wait 3");
    }
    // The house is done: its panel names it, and continuing leads into house 2.
    EXPECT_EQ(game.run("dump @haneFinishArea")["activeInHierarchy"], true);
    EXPECT_EQ(game.run("prefs currentQuestionNoEN")["value"], 3);
    game.run("tap @haneFinishArea/continueButton");
    game.run("wait 5");
    // The new house's first question is on screen; its position is stored with the next save.
    EXPECT_EQ(game.run("dump @levelInfo")["text"], "1/2");
    std::string clue = game.run("dump @questionText")["text"];
    EXPECT_TRUE(clue == "Not closed" || clue == "A large body of water") << clue;
    EXPECT_EQ(game.run("quit")["cmd"], "quit");
}

}  // namespace
