/*
 * Checks how a FrequencyList ranks words, both when filled in memory and when loaded from files.
 * Ranks count from 1 in the order of adding, or by falling sense counts for English, and a word
 * the list does not cover has no rank. The in-memory tests go through listOf and rankOf, while the
 * file tests write their own input to the temp directory and remove it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "alphabet.hpp"
#include "frequency_list.hpp"
#include "source_error.hpp"

namespace qm::content {
namespace {

FrequencyList listOf(Lang lang, std::initializer_list<const char*> words) {
    FrequencyList list(lang);
    for (const char* w : words) list.add(w);
    return list;
}

std::optional<size_t> rankOf(const FrequencyList& list, const char* word) {
    // The word is folded by the rules of the list's own language before the lookup, which the
    // cases on capitals and on ё depend on.
    return list.rank(Alphabet::comparable(list.lang(), Alphabet::decode(word)));
}

TEST(FrequencyList, AWordCountsThroughItsInflectedFormsButNotThroughLookAlikes) {
    struct Case {
        Lang lang;
        std::initializer_list<const char*> list;
        const char* word;
        std::optional<size_t> rank;
    };
    const Case cases[] = {
        {Lang::TR, {"bir", "kanıtlar"}, "kanıt", 2},          // only a plural is listed
        {Lang::ES, {"que", "canta"}, "cantar", 2},            // a form of the verb
        {Lang::RU, {"я", "скалы"}, "скалить", std::nullopt},  // rocks are not a grin
        {Lang::DE, {"ich", "hast"}, "hasten", std::nullopt},  // the bare stem is another word
        {Lang::EN, {"the", "home"}, "homely", std::nullopt},
        {Lang::EN, {"the", "home", "homes"}, "home", 2},  // exact first
        {Lang::DE, {"ich", "Haus"}, "haus", 2},           // case does not matter
        {Lang::RU, {"я", "ёлка"}, "елка", 2},             // nor ё
        {Lang::TR, {"bir", "ev"}, "ekmek", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(rankOf(listOf(c.lang, c.list), c.word), c.rank) << c.word;
}

TEST(FrequencyList, AFormListedTwiceKeepsItsBetterRank) {
    auto list = listOf(Lang::EN, {"the", "time", "of", "Time"});
    EXPECT_EQ(rankOf(list, "time"), 2u);
    // The repeat still counts as an entry: "Time" stands fourth, yet the word keeps rank 2.
    EXPECT_EQ(list.size(), 4u);
}

TEST(FrequencyList, AFileThatIsNoListStopsWithItsName) {
    auto path = std::filesystem::temp_directory_path() / "qm_frequency_short.txt";
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before load opens it.
    std::ofstream(path) << "<html>\n<body>\n";
    try {
        FrequencyList::load(path.string(), Lang::EN);
        ADD_FAILURE() << "a two-line file was taken for a frequency list";
    } catch (const SourceError& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a frequency list"), std::string::npos);
    }
    std::filesystem::remove(path);
}

TEST(FrequencyList, EnglishRanksLemmasByTheirSummedSenseCounts) {
    auto path = std::filesystem::temp_directory_path() / "qm_frequency_cntlist.rev";
    // house sums to 40 + 25 = 65 and time has 30, hence ranks 1 and 2. ice_cream would lead with
    // 99 if phrases were kept. Without it and withe, two entries remain.
    std::ofstream(path) << "house%1:06:00:: 1 40\n"
                           "time%1:28:00:: 1 30\n"
                           "house%2:42:00:: 2 25\n"      // the verb's count adds to the noun's
                           "ice_cream%1:13:00:: 1 99\n"  // phrases are no answers
                           "withe%1:06:00:: 1 0\n";      // never tagged: not common
    auto list = FrequencyList::fromSenseCounts(path.string());
    EXPECT_EQ(rankOf(list, "house"), 1u);
    EXPECT_EQ(rankOf(list, "time"), 2u);
    EXPECT_EQ(rankOf(list, "withe"), std::nullopt);
    EXPECT_EQ(list.size(), 2u);
    // Opening the file again replaces its content. This line lacks the % part of a sense key and
    // must be refused rather than passed over.
    std::ofstream(path) << "house 1 40\n";
    EXPECT_THROW(FrequencyList::fromSenseCounts(path.string()), SourceError);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace qm::content
