// A whole house played through the game's real input path by a script: the binary headless,
// a small content of our own, the palette read back line by line and the answers swiped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "persistence/content_codec.hpp"
#include "support/engine_fixture.hpp"

namespace {

// The game as a child process we talk to one command at a time.
class Session {
  public:
    Session(const std::string& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::string cmd =
                std::string(QM_BINARY_DIR) + "/quillmere --script - " + args + " 2>/dev/null";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Session() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    nlohmann::json run(const std::string& command) {
        fprintf(to_, "%s\n", command.c_str());
        fflush(to_);
        std::string line;
        char buf[4096];
        while (fgets(buf, sizeof buf, from_)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') break;
        }
        return nlohmann::json::parse(line, nullptr, false);
    }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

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
        // Find each letter on the palette, wherever the shuffle put it.
        std::map<char, std::vector<int>> where;
        for (int k = 1; k <= 4; ++k) {
            std::string t =
                game.run("dump @palet4/letter" + std::to_string(k) + "/button/Text")["text"];
            ASSERT_EQ(t.size(), 1u);
            where[t[0]].push_back(k);
        }
        std::string swipe = "swipe";
        for (char c : answer) {
            ASSERT_FALSE(where[c].empty()) << answer;
            swipe += " @palet4/letter" + std::to_string(where[c].front()) + "/button";
            where[c].erase(where[c].begin());
        }
        ASSERT_EQ(game.run(swipe)["ok"], true);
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
