/*
 * Writes small clue files into a directory of the test's own, loads them for one language with
 * ClueOverrides::load and applies the result to a fixed list of puzzles. apply edits that list in
 * place and returns the answers from the files that matched no puzzle, so the tests look at both
 * the list and the return value. Malformed files are expected to fail in load, as a SourceError
 * whose message holds path and line, before a puzzle is touched.
 */
#include "clue_overrides.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "source_error.hpp"

namespace qm::content {
namespace {

// The directory name holds the test name, so tests of this fixture running side by side in
// separate processes do not see each other's files.
class ClueOverridesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qm_clues_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed ASSERT too, since that only returns from the test body.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Opening truncates, so a second write with the same code replaces the file. The temporary
    // stream closes at the end of the statement, which puts the text on disk before load reads it.
    void write(const std::string& code, const std::string& text) {
        std::ofstream(dir_ / (code + ".txt"), std::ios::binary) << text;
    }

    std::filesystem::path dir_;
};

// The tests index into this list, so its order matters. The last number is the rank, different in
// each entry, which tells an edited puzzle from a rebuilt one.
std::vector<Puzzle> sample() {
    return {{"HALLO", "Ausgelassenheit, Klamauk, Trubel", 0, 5, 1},
            {"GIBT", "Auftreten, hervortreten", 0, 4, 2},
            {"HAUS", "Gebäude, Heim, Hütte", 0, 4, 3},
            {"FUSS", "Bein, Pfote", 0, 4, 4}};
}

TEST_F(ClueOverridesTest, HandCluesReplaceAndDropInPlaceAndUnmatchedOnesAreNamed) {
    // Lower case and ß are read as the game stores answers; comments and blank lines skipped.
    write("DE",
          "# hand clues\n\nhallo | Servus, hi, grüß dich\n GIBT|-  # a verb form\n"
          "Fuß | Gehwerkzeug, Laufwerk\nNIRGENDS | An keinem Ort\n");
    auto puzzles = sample();
    auto unused = ClueOverrides::load(dir_.string(), Lang::DE).apply(puzzles);
    // Dropping GIBT closes the gap: HAUS moves from index 2 to 1 and FUSS from 3 to 2, with their
    // order kept.
    ASSERT_EQ(puzzles.size(), 3u);
    EXPECT_EQ(puzzles[0].answer, "HALLO");
    EXPECT_EQ(puzzles[0].clue, "Servus, hi, grüß dich");
    EXPECT_EQ(puzzles[1].answer, "HAUS");
    EXPECT_EQ(puzzles[1].clue, "Gebäude, Heim, Hütte");
    EXPECT_EQ(puzzles[2].answer, "FUSS");
    EXPECT_EQ(puzzles[2].clue, "Gehwerkzeug, Laufwerk");
    EXPECT_EQ(puzzles[2].rank, 4u);
    EXPECT_EQ(unused, std::vector<std::string>{"NIRGENDS"});
}

TEST_F(ClueOverridesTest, ALanguageWithoutAFileKeepsItsClues) {
    write("DE", "HALLO | Servus\n");
    auto puzzles = sample();
    // Only DE.txt exists here, so a missing file for the language counts as no overrides and not
    // as an error.
    EXPECT_TRUE(ClueOverrides::load(dir_.string(), Lang::DU).empty());
    EXPECT_TRUE(ClueOverrides::load(dir_.string(), Lang::DU).apply(puzzles).empty());
    EXPECT_EQ(puzzles[0].clue, "Ausgelassenheit, Klamauk, Trubel");
}

TEST_F(ClueOverridesTest, MalformedLinesStopWithFileAndLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // In the last row "haus" and "HAUS" clash because answers are compared in their stored form,
    // which is also the form the message shows.
    const Case cases[] = {
        {"HAUS | Heim\nHAUS Heim\n", ":2: expected \"ANSWER | Clue\""},
        {"HAUS |\n", ":1: expected \"ANSWER | Clue\""},
        {"HAUS1 | Heim\n", ":1: expected \"ANSWER | Clue\" with an answer"},
        {"HAUS | Heim\nhaus | Bude\n", ":2: \"HAUS\" is listed twice"},
    };
    for (const auto& c : cases) {
        write("DE", c.text);
        // Stays empty if load does not throw, and then the search below fails the test.
        std::string msg;
        try {
            ClueOverrides::load(dir_.string(), Lang::DE);
        } catch (const SourceError& e) {
            msg = e.what();
        }
        EXPECT_NE(msg.find((dir_ / "DE.txt").string() + c.expect), std::string::npos)
            << c.text << " -> " << msg;
    }
}

TEST_F(ClueOverridesTest, PartFilesAreReadAfterTheMainFileAndMayNotRepeatAnAnswer) {
    write("DE", "HALLO | Servus\n");
    write("DE-2", "HAUS | Heim\n");
    write("DE-1", "GIBT | -\n");
    write("DEX", "FUSS | not a part of German\n");
    write("DU-1", "FUSS | not German either\n");
    auto puzzles = sample();
    EXPECT_TRUE(ClueOverrides::load(dir_.string(), Lang::DE).apply(puzzles).empty());
    ASSERT_EQ(puzzles.size(), 3u);
    EXPECT_EQ(puzzles[0].clue, "Servus");
    EXPECT_EQ(puzzles[1].clue, "Heim");
    EXPECT_EQ(puzzles[2].clue, "Bein, Pfote");

    write("DE-3", "\nhallo | Grüß dich\n");
    std::string msg;
    try {
        ClueOverrides::load(dir_.string(), Lang::DE);
    } catch (const SourceError& e) {
        msg = e.what();
    }
    EXPECT_NE(msg.find((dir_ / "DE-3.txt").string() + ":2: \"HALLO\" is listed twice"),
              std::string::npos)
        << msg;
}

}  // namespace
}  // namespace qm::content
