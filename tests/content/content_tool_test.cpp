#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "alphabet.hpp"
#include "clue_rules.hpp"
#include "content_language.hpp"
#include "content_tool.hpp"
#include "persistence/content_codec.hpp"

namespace qm::content {
namespace {

const std::string kData = std::string(QM_TEST_DATA_DIR) + "/content";

TEST(ContentTool, MissingSourcesAreAllNamedAndNothingIsWritten) {
    auto out = std::filesystem::temp_directory_path() / "qm_content_tool_missing";
    std::filesystem::remove_all(out);
    std::ostringstream o, e;
    int rc = ContentTool::run({"--out", out.string(), "--share", "/nonexistent", "--turkish",
                               "/nonexistent/npm", "--lang", "EN,TR"},
                              o, e);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(e.str().find("missing source /nonexistent/wordnet/cntlist.rev"), std::string::npos)
        << e.str();
    EXPECT_NE(
        e.str().find("missing source /nonexistent/npm/nlptoolkit-wordnet/turkish_wordnet.xml"),
        std::string::npos);
    EXPECT_NE(e.str().find("scripts/install-content-sources"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "zorvellaDataEN.json"));
}

TEST(ContentTool, SourcesTooSmallForTheHousesAreAFailureNotThinFiles) {
    auto out = std::filesystem::temp_directory_path() / "qm_content_tool_small";
    std::filesystem::remove_all(out);
    std::ostringstream o, e;
    int rc = ContentTool::run({"--out", out.string(), "--share", kData + "/share", "--turkish",
                               kData + "/turkish", "--lang", "RU"},
                              o, e);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(e.str().find("RU: only 2 puzzles, too few"), std::string::npos) << e.str();
    EXPECT_FALSE(std::filesystem::exists(out / "zorvellaDataRU.json"));
    std::filesystem::remove_all(out);
}

TEST(ContentTool, BadArgumentsAreRefused) {
    std::ostringstream o, e;
    EXPECT_EQ(ContentTool::run({"--lang", "FR", "--report"}, o, e), 2);
    EXPECT_EQ(ContentTool::run({"--frobnicate"}, o, e), 2);
    EXPECT_EQ(ContentTool::run({}, o, e), 2);
}

// The files the build generated from the real sources, checked against every rule a player
// relies on. Skipped where the build has not produced them.
TEST(ShippedContent, EveryLanguageFollowsTheRules) {
    auto dir = std::filesystem::path(QM_BINARY_DIR) / "assets" / "content";
    if (!std::filesystem::exists(dir / "zorvellaDataEN.json"))
        GTEST_SKIP() << "no generated content in " << dir;
    for (const auto& info : ContentLanguage::all()) {
        std::set<std::string> answers;
        std::set<int> ids;
        size_t houses = 0;
        for (const auto& [name, first, last] :
             {std::tuple{info.file1, 1, 20}, std::tuple{info.file2, 21, 26}}) {
            std::ifstream in(dir / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto decoded = ContentCodec::decode(text);
            ASSERT_TRUE(decoded.houses) << name << ": " << decoded.error;
            ASSERT_EQ(decoded.houses->begin()->first, first) << name;
            ASSERT_EQ(decoded.houses->rbegin()->first, last) << name;
            for (const auto& [house, list] : *decoded.houses) {
                ++houses;
                EXPECT_GE(list.size(), house <= 20 ? 12u : 100u) << name << " house " << house;
                for (const auto& q : list) {
                    EXPECT_TRUE(ids.insert(q.id).second) << name << " id " << q.id;
                    EXPECT_TRUE(answers.insert(q.answer).second) << name << " " << q.answer;
                    auto letters = Alphabet::answerLetters(info.lang, q.answer);
                    ASSERT_TRUE(letters) << name << " " << q.answer;
                    EXPECT_EQ(Alphabet::answerText(info.lang, *letters), q.answer);
                    EXPECT_GE(letters->size(), 4u) << q.answer;
                    EXPECT_LE(letters->size(), 7u) << q.answer;
                    size_t clueLength = Alphabet::decode(q.question).size();
                    EXPECT_GE(clueLength, 3u) << q.answer;
                    EXPECT_LE(clueLength, 90u) << q.answer;
                    EXPECT_FALSE(ClueRules::leaks(info.lang, *letters, q.question))
                        << q.answer << " / " << q.question;
                }
            }
        }
        EXPECT_EQ(houses, 26u) << info.code;
    }
}

}  // namespace
}  // namespace qm::content
