// The daily puzzle through the game's real input path: the binary headless with the newer main
// menu switched on by a remote values file, a small content of our own, and the first set's
// answers swiped on the palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app_script/script_session.hpp"
#include "persistence/content_codec.hpp"
#include "support/engine_fixture.hpp"
#include "support/offline_server.hpp"

namespace {

using qm::test::Session;

// Plays one whole set in a child process, reading each clue from the screen and swiping the answer
// stored for it. This works whichever questions the draw picks, as every clue and answer is made
// here.
TEST(DailyPuzzleScript, TheFirstSetIsSwipedThroughAndContinuePaysTwentyDiamonds) {
    // Six questions a house: the daily puzzle draws only the sixth of houses 13 to 21.
    qm::test::TempDir content;
    qm::HouseMap file1, file2;
    std::map<std::string, std::string> answers;
    for (int h = 1; h <= 21; ++h) {
        // Houses 1 to 20 go into the first content file and house 21 into the second.
        auto& list = h <= 20 ? file1[h] : file2[h];
        for (int i = 0; i < 6; ++i) {
            const std::string clue = "Clue " + std::to_string(h) + "." + std::to_string(i);
            // House and index each pick a letter, so no two answers are alike: house 13 with index
            // 5 gives N, P, O, T.
            const std::string answer{static_cast<char>('A' + h), static_cast<char>('K' + i), 'O',
                                     'T'};
            list.push_back({h * 10 + i, clue, answer});
            answers[clue] = answer;
        }
    }
    std::ofstream(content.path() + "/zorvellaDataEN.json") << qm::ContentCodec::encode(file1);
    std::ofstream(content.path() + "/zorvellaData2EN.json") << qm::ContentCodec::encode(file2);

    qm::test::TempDir config;
    std::filesystem::create_directories(config.path() + "/quillmere");
    std::ofstream(config.path() + "/values.json") << R"({"newmain": 1, "newmainstart": 1})";
    std::ofstream(config.path() + "/quillmere/settings.json")
        << R"({"remoteConfigUrl": ")" << config.path() << R"(/values.json", )"
        << qm::test::OfflineServer::settingsMembers() << "}";
    qm::test::TempDir data;
    // The child takes the settings folder from its environment.
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from getenv may no longer be valid after the setenv below.
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    Session game("--lang en --seed 5 --data-dir " + data.path() + " --content-dir " +
                 content.path());
    // The variable is restored only after the child has answered a command and so has its own copy
    // of the environment.
    game.run("wait 5");
    if (before)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    ASSERT_EQ(game.run("dump @dailyPuzzleButton")["activeInHierarchy"], true);
    EXPECT_EQ(game.run("dump @dailyPuzzleButton/alert")["activeInHierarchy"], true);
    ASSERT_EQ(game.run("tap @dailyPuzzleButton")["ok"], true);
    game.run("wait 0.5");
    EXPECT_EQ(game.run("dump @gunText")["text"], "Day 1");
    EXPECT_EQ(game.run("prefs ENDPalertClicked")["value"], 1);
    ASSERT_EQ(game.run("tap @dailyPuzzleScreen/playButton")["ok"], true);
    game.run("wait 1");
    EXPECT_EQ(game.run("dump @haneText")["text"], "Day 1 (1/3)");
    for (int i = 1; i <= 7; ++i) {
        const std::string clue = game.run("dump @questionText")["text"];
        ASSERT_TRUE(answers.count(clue)) << clue;
        // Index 5 is the sixth question of a house, the only one the daily puzzle may draw here.
        EXPECT_EQ(clue.substr(clue.size() - 2), ".5") << "an opener was drawn: " << clue;
        EXPECT_EQ(game.run("dump @levelInfo")["text"], std::to_string(i) + "/7");
        ASSERT_TRUE(game.swipeWord(answers[clue])) << clue;
        // The next clue appears only after the letter flight and hand-over, about 2 s for four
        // letters.
        game.run("wait 3");
    }
    EXPECT_EQ(game.run("dump @setFinishedArea")["activeInHierarchy"], true);
    EXPECT_EQ(game.run("dump @setFinishedArea/setFinishedPanel/finishedText")["text"],
              "Completed!");
    // Finishing the set pays nothing yet; the balance goes from 250 to 270 only when the continue
    // button is tapped.
    EXPECT_EQ(game.run("prefs diamonds")["value"], 250);
    ASSERT_EQ(game.run("tap @devamButton")["ok"], true);
    game.run("wait 1");
    EXPECT_EQ(game.run("dump @setFinishedArea")["activeInHierarchy"], false);
    EXPECT_EQ(game.run("prefs diamonds")["value"], 270);
    // Continuing leads straight into the second of the day's three sets, on screen and in the
    // stored progress.
    EXPECT_EQ(game.run("dump @haneText")["text"], "Day 1 (2/3)");
    EXPECT_EQ(game.run("prefs ENDPcurrentSet")["value"], 2);
    EXPECT_EQ(game.run("quit")["cmd"], "quit");
}

}  // namespace
