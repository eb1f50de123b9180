// The game driven by a script, as a player's session would be: the real binary, headless,
// printing one JSON line per command.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_fixture.hpp"

namespace {

struct ScriptRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;
};

ScriptRun runScript(const std::string& script, const std::string& dataDir,
                    const std::string& extra = "") {
    std::string scriptFile = dataDir + "/session.txt";
    std::ofstream(scriptFile) << script;
    std::string cmd = std::string(QM_BINARY_DIR) + "/quillmere --script " + scriptFile +
                      " --data-dir " + dataDir + " --seed 7 " + extra + " 2>/dev/null";
    ScriptRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[8192];
    std::string acc;
    while (fgets(buf, sizeof buf, p)) {
        acc += buf;
        if (!acc.empty() && acc.back() == '\n') {
            run.lines.push_back(nlohmann::json::parse(acc, nullptr, false));
            acc.clear();
        }
    }
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ScriptSession, DemoSceneEndToEndWithScreenshot) {
    qm::test::TempDir dir;
    std::string shot = dir.path() + "/demo.png";
    ScriptRun run = runScript(
        "# a comment line\n"
        "expect counter text Tap the button\n"
        "tap playButton\n"
        "wait 0.5\n"
        "expect counter text Played 1×\n"
        "dump @playButton/#0\n"
        "prefs missing.key\n"
        "screenshot " +
            shot +
            "\n"
            "quit\n"
            "wait 1\n",
        dir.path(), "--scene Demo");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 8u);  // nothing runs after quit
    for (auto& l : run.lines) ASSERT_FALSE(l.is_discarded());
    EXPECT_EQ(run.lines[1]["cmd"], "tap");
    EXPECT_EQ(run.lines[4]["text"], "Play");
    EXPECT_EQ(run.lines[4]["name"], "Text");
    EXPECT_EQ(run.lines[5]["absent"], true);
    EXPECT_EQ(run.lines[6]["file"], shot);
    EXPECT_EQ(run.lines[7]["cmd"], "quit");
    // A real picture of the portrait screen came out.
    ASSERT_TRUE(std::filesystem::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(shot), 5000u);
}

TEST(ScriptSession, FailedExpectationStopsWithExitOneAndSaysWhatWasFound) {
    qm::test::TempDir dir;
    ScriptRun run =
        runScript("expect counter text Something else\nwait 1\n", dir.path(), "--scene Demo");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["ok"], false);
    EXPECT_EQ(run.lines[0]["found"], "Tap the button");
}

TEST(ScriptSession, BadCommandsAndPathsAreReported) {
    qm::test::TempDir dir;
    ScriptRun a = runScript("tap no/such/object\n", dir.path(), "--scene Demo");
    EXPECT_EQ(a.exitCode, 1);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_NE(a.lines[0]["error"].get<std::string>().find("no object"), std::string::npos);
    ScriptRun b = runScript("jump 3\n", dir.path(), "--scene Demo");
    EXPECT_EQ(b.exitCode, 1);
    ScriptRun c = runScript("wait soon\n", dir.path(), "--scene Demo");
    EXPECT_EQ(c.exitCode, 1);
}

// Lines a script runner meets from careless or hostile input: each gets one JSON error line
// and exit code 1, never an abort, a hang or a false "ok".
TEST(ScriptSession, BadLinesGetAJsonErrorLine) {
    struct Case {
        const char* what;
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {"bytes that are not UTF-8", "dump \xff\xfe", "the line is not UTF-8 text"},
        {"a cut UTF-8 sequence", "tap @play\xc3", "the line is not UTF-8 text"},
        {"wait nan", "wait nan", "wait needs seconds"},
        {"wait infinity", "wait inf", "wait needs seconds"},
        {"negative wait", "wait -1", "wait needs seconds"},
        {"screenshot onto a full disk", "screenshot /dev/full", "cannot be written"},
        {"screenshot into no folder", "screenshot /nonexistent/dir/shot.png", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::test::TempDir dir;
        ScriptRun run = runScript(c.line + "\nquit\n", dir.path(), "--scene Demo");
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.lines.size(), 1u);
        ASSERT_FALSE(run.lines[0].is_discarded());
        EXPECT_EQ(run.lines[0]["ok"], false);
        EXPECT_NE(run.lines[0]["error"].get<std::string>().find(c.error), std::string::npos)
            << run.lines[0].dump();
    }
}

// Answering the main menu's exit question with yes ends the scripted session as it ends the
// window: one line says so, and the rest of the script does not run.
TEST(ScriptSession, TheExitQuestionAnsweredYesEndsTheSession) {
    qm::test::TempDir dir;
    ScriptRun run = runScript(
        "wait 5\ntap @exitButton\nwait 0.5\ntap @exitYesButton\nwait 1\ndump @exitButton\n",
        dir.path(), "--lang en");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[3]["cmd"], "tap");
    EXPECT_EQ(run.lines[3]["ok"], true);
    EXPECT_EQ(run.lines[4], (nlohmann::json{{"event", "quit"}, {"ok", true}}));
}

// A player cannot press what is not on screen: a tap or a press on an inactive object fails
// and stops the script, where it used to report ok and do nothing.
TEST(ScriptSession, PressingAnInactiveObjectIsAnError) {
    for (const char* cmd : {"tap", "down"}) {
        SCOPED_TRACE(cmd);
        qm::test::TempDir dir;
        // The exit question is closed, so its yes button is not on screen.
        ScriptRun run = runScript(std::string("wait 5\n") + cmd + " @exitYesButton\nwait 1\n",
                                  dir.path(), "--lang en");
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.lines.size(), 2u);
        EXPECT_EQ(run.lines[1]["ok"], false);
        EXPECT_NE(run.lines[1]["error"].get<std::string>().find("is not active"), std::string::npos)
            << run.lines[1].dump();
    }
}

TEST(ScriptSession, UnusableDataFolderExitsWithOneClearLine) {
    qm::test::TempDir dir;
    std::string blocker = dir.path() + "/file";
    std::ofstream(blocker) << "x";
    std::string cmd = std::string(QM_BINARY_DIR) +
                      "/quillmere --script - --scene Demo --data-dir " + blocker +
                      "/sub < /dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[1024];
    std::string out;
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("data folder"), std::string::npos) << out;
}

}  // namespace
