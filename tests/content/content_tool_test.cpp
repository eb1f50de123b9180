/*
 * Runs the content command in process on missing, undersized and malformed input, checks the
 * reports on hand-built puzzles, and then tests the JSON files the build generated. The
 * ShippedContent tests share one path: a language's two files are read as bytes, decoded by
 * ContentCodec and walked house by house, with houses 1 to 20 in file1 and 21 to 26 in file2. They
 * skip themselves when the English file is absent from the build directory. No test hands state to
 * another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "alphabet.hpp"
#include "clue_overrides.hpp"
#include "clue_rules.hpp"
#include "content_language.hpp"
#include "content_lint.hpp"
#include "content_report.hpp"
#include "content_sources.hpp"
#include "content_tool.hpp"
#include "frequency_list.hpp"
#include "persistence/content_codec.hpp"

namespace qm::content {
namespace {

const std::string kData = std::string(QM_TEST_DATA_DIR) + "/content";

TEST(ContentTool, MissingSourcesAreAllNamedAndNothingIsWritten) {
    auto out = std::filesystem::temp_directory_path() / "qm_content_tool_missing";
    // Leftovers of an earlier run must go first, because the last check is that no output file
    // exists.
    std::filesystem::remove_all(out);
    std::ostringstream o, e;
    // Two languages are asked for so that the test sees the tool report the second one's sources
    // too, instead of stopping at the first missing file.
    int rc = ContentTool::run({"--out", out.string(), "--share", "/nonexistent", "--turkish",
                               "/nonexistent/npm", "--lang", "EN,TR"},
                              o, e);
    // Exit code 1 stands for sources that cannot give the content; bad arguments give 2, as
    // BadArgumentsAreRefused checks.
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
    // The fixture tree is complete enough to be read, so this run gets past the missing-source
    // check and fails on the number of puzzles instead. The Russian fixtures give two, the same
    // number that sources_test.cpp expects from them.
    int rc = ContentTool::run({"--out", out.string(), "--share", kData + "/share", "--turkish",
                               kData + "/turkish", "--lang", "RU"},
                              o, e);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(e.str().find("RU: only 2 puzzles, too few"), std::string::npos) << e.str();
    // A language that falls short must leave no file behind, or a later step could take a thin one
    // for finished content.
    EXPECT_FALSE(std::filesystem::exists(out / "zorvellaDataRU.json"));
    std::filesystem::remove_all(out);
}

TEST(ContentTool, BadArgumentsAreRefused) {
    std::ostringstream o, e;
    // Three ways to be refused: a language that is not supported, even beside a valid-looking
    // option, an unknown option, and no arguments at all.
    EXPECT_EQ(ContentTool::run({"--lang", "FR", "--report"}, o, e), 2);
    EXPECT_EQ(ContentTool::run({"--frobnicate"}, o, e), 2);
    EXPECT_EQ(ContentTool::run({}, o, e), 2);
}

// The files the build generated from the real sources, checked against every rule a player
// relies on. Skipped where the build has not produced them.
TEST(ShippedContent, EveryLanguageFollowsTheRules) {
    auto dir = std::filesystem::path(QM_BINARY_DIR) / "assets" / "content";
    // The English file alone decides whether the test runs. Once it is there, another language's
    // missing file is not skipped: it reads as empty text and goes to the decoder like any other.
    if (!std::filesystem::exists(dir / "zorvellaDataEN.json"))
        GTEST_SKIP() << "no generated content in " << dir;
    for (const auto& info : ContentLanguage::all()) {
        // These sets live outside the file loop, so an id, answer or clue may not recur in either
        // file of a language. They start afresh for the next language, so two languages may share
        // an id or a spelling.
        std::set<std::string> answers;
        std::set<std::u32string> clues;
        std::set<int> ids;
        size_t houses = 0;
        for (const auto& [name, first, last] :
             {std::tuple{info.file1, 1, 20}, std::tuple{info.file2, 21, 26}}) {
            std::ifstream in(dir / name, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration. Binary mode hands the decoder the bytes as they are on disk.
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto decoded = ContentCodec::decode(text);
            // This has to be an ASSERT: the lines below dereference houses, which is empty when
            // decoding failed.
            ASSERT_TRUE(decoded.houses) << name << ": " << decoded.error;
            // Only the two ends of the range are checked here. The count after the loop closes the
            // gaps: file1 can hold at most 20 houses between 1 and 20 and file2 at most 6 between
            // 21 and 26, so a total of 26 means none is missing.
            ASSERT_EQ(decoded.houses->begin()->first, first) << name;
            ASSERT_EQ(decoded.houses->rbegin()->first, last) << name;
            for (const auto& [house, list] : *decoded.houses) {
                ++houses;
                // The minimum depends on the house: 12 puzzles up to house 20, 100 from house 21
                // on.
                EXPECT_GE(list.size(), house <= 20 ? 12u : 100u) << name << " house " << house;
                for (const auto& q : list) {
                    EXPECT_TRUE(ids.insert(q.id).second) << name << " id " << q.id;
                    EXPECT_TRUE(answers.insert(q.answer).second) << name << " " << q.answer;
                    auto letters = Alphabet::answerLetters(info.lang, q.answer);
                    ASSERT_TRUE(letters) << name << " " << q.answer;
                    // Going to letters and back must give the stored text, so an answer kept in
                    // any other form than the one its letters produce fails.
                    EXPECT_EQ(Alphabet::answerText(info.lang, *letters), q.answer);
                    // The limits count letters, not bytes. БЫСТРЫЙ has 7 letters and just fits,
                    // although it takes 14 bytes in UTF-8.
                    EXPECT_GE(letters->size(), 4u) << q.answer;
                    EXPECT_LE(letters->size(), 7u) << q.answer;
                    // Decoded for the same reason: a Cyrillic clue takes about twice as many bytes
                    // as it has characters.
                    size_t clueLength = Alphabet::decode(q.question).size();
                    EXPECT_GE(clueLength, 3u) << q.answer;
                    EXPECT_LE(clueLength, 90u) << q.answer;
                    EXPECT_FALSE(ClueRules::leaks(info.lang, *letters, q.question))
                        << q.answer << " / " << q.question;
                    // Clues are compared by their key rather than their raw text, so near copies
                    // count as repeats too: the lint test has "A dwelling" and "A dwelling."
                    // clash.
                    EXPECT_TRUE(clues.insert(ContentLint::clueKey(info.lang, q.question)).second)
                        << info.code << ": clue of " << q.answer << " used twice: " << q.question;
                }
            }
        }
        EXPECT_EQ(houses, 26u) << info.code;
    }
}

TEST(ContentReport, ShowsPerHouseHowCommonAndHowLongTheAnswersAre) {
    FrequencyList frequency(Lang::EN);
    for (const char* w : {"the", "house", "of", "tables"}) frequency.add(w);
    // Four real words and 9996 fillers make exactly 10000 entries. That is enough for the top10k
    // columns but short of 30000, which is why the report must say that it gives no share for that
    // range.
    for (int i = 0; i < 9996; ++i) frequency.add("filler" + std::to_string(i));
    LanguageContent content;
    content.file1 = {{1, {{1, "A dwelling", "HOUSE"}, {2, "Furniture", "TABLE"}}},
                     {2, {{3, "Sorcery", "WIZARDRY"}, {4, "An ox", "YAKS"}}}};
    content.file2 = {{21, {{5, "Feline", "CAT"}}}};
    // The sample size is 0 here, since only the table is of interest; the last argument is the
    // seed.
    auto text = ContentReport::render(Lang::EN, content, frequency, 0, 1);
    EXPECT_NE(text.find("frequency list: 10000 words (no share of the 30000 most common"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("house  count  mean-length  top10k  top10k-stem"), std::string::npos)
        << text;
    // House 1: HOUSE exactly, TABLE through "tables"; house 2: neither.
    EXPECT_NE(text.find("    1      2         5.00     50%         100%"), std::string::npos)
        << text;
    // The mean counts letters per answer: WIZARDRY has 8 and YAKS 4, so 12 / 2 gives 6.00. In
    // house 1 one exact match of two gives 50%, and the match through "tables" lifts the stem
    // column to 100%.
    EXPECT_NE(text.find("    2      2         6.00      0%           0%"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   21      1         3.00      0%           0%"), std::string::npos)
        << text;
}

TEST(ContentReport, ItsSampleNamesEachPuzzleOnce) {
    // The list stays empty on purpose of the test's focus: the sample has to come out whole
    // without any word being ranked.
    FrequencyList frequency(Lang::EN);
    LanguageContent content;
    content.file1 = {{1, {{1, "A dwelling", "HOUSE"}, {2, "Furniture", "TABLE"}}},
                     {3, {{3, "Sorcery", "MAGIC"}}}};
    // The sample size of 3 equals the number of puzzles, so each must turn up whatever the seed.
    // Several seeds are tried because a repeat or an omission might show only under some of them.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        auto text = ContentReport::render(Lang::EN, content, frequency, 3, seed);
        // The bracket before the answer and the space after it tie the match to the answer column,
        // so the same word elsewhere in the report is not counted.
        for (const char* answer : {"] HOUSE ", "] TABLE ", "] MAGIC "}) {
            auto at = text.find(answer);
            ASSERT_NE(at, std::string::npos) << seed << "\n" << text;
            // Searching on from one past the first hit finds a second mention, if there is one.
            EXPECT_EQ(text.find(answer, at + 1), std::string::npos) << seed << "\n" << text;
        }
    }
}

TEST(ContentReport, ItsListGivesEveryPuzzleInPlayOrderAsAHandClueLine) {
    LanguageContent content;
    content.file1 = {{1, {{1, "A dwelling", "HOUSE"}}}, {2, {{2, "Sorcery", "MAGIC"}}}};
    content.file2 = {{21, {{3, "Feline", "CAT"}}}};
    // The whole text is compared, so the tab, the " | " separator, the final newline and the order
    // of file1 before file2 are all fixed by this test.
    EXPECT_EQ(ContentReport::list(content),
              "1\tHOUSE | A dwelling\n2\tMAGIC | Sorcery\n21\tCAT | Feline\n");
}

// The generated files against the language's real frequency list, where both are here:
// the first houses hold the most familiar answers.
// Puzzles players have found wrong, each kept out by a rule of the builder: an empty clue
// means the answer itself must stay out.
TEST(ShippedContent, KnownBadPuzzlesStayOut) {
    auto dir = std::filesystem::path(QM_BINARY_DIR) / "assets" / "content";
    if (!std::filesystem::exists(dir / "zorvellaDataEN.json"))
        GTEST_SKIP() << "no generated content in " << dir;
    struct Bad {
        Lang lang;
        const char* answer;
        const char* clue;
        // Used only in the failure message; it has no part in the check.
        const char* rule;
    };
    const Bad known[] = {
        {Lang::TR, "DERAKAP", "", "no count of use has met it"},
        {Lang::TR, "SAYVAN", "", "no count of use has met it"},
        {Lang::TR, "SÜZGÜ", "", "no count of use has met it"},
        {Lang::TR, "RENKSİZ", "Rengi olmayan", "root with its consonant softened"},
        {Lang::ES, "PLATANO", "Banana, picha, minga", "a crude sense"},
        {Lang::ES, "PLATANO", "Banana, falo, pito", "a crude sense"},
        {Lang::RU, "МУЖИК", "Бурлак, кацап, хам", "a slur"},
        {Lang::DE, "LAUFEN", "Gut dastehen", "a lone phrase"},
        {Lang::DU, "WELKE", "Hetwelk, degene, diegene", "function words"},
        {Lang::DE, "GIBT", "", "only a phrase: (es) gibt"},
        {Lang::DE, "LÄUFT", "", "only a phrase: läuft (noch)"},
        {Lang::DE, "LANGSAM", "Begriffsstutzig, denkfaul, stumpfsinnig", "the main sense"},
        {Lang::DE, "FAHRT", "Leiter, Sprossenstiege", "the main sense"},
        {Lang::DE, "KÖNIG", "Schah", "two synonyms"},
        {Lang::DE, "STRASSE", "Asphalt", "two synonyms"},
        {Lang::DE, "KLAPPE", "Sex-Treff", "two synonyms"},
        {Lang::DE, "SCHOSS", "Schublade", "two synonyms"},
        {Lang::DE, "HALLO", "Ausgelassenheit, Klamauk, Trubel", "a hand clue"},
        {Lang::DE, "DRÜBEN", "Beitrittsgebiet, Ex-DDR, Ostdeutschland", "a hand clue"},
        {Lang::DU, "NOMADE", "Benoeming", "two synonyms"},
        {Lang::DU, "ADONIS", "Duivelstong", "two synonyms"},
        {Lang::DU, "HETZIJ", "Vraagpartikel", "two synonyms"},
        {Lang::DU, "OOGKAS", "Baan", "two synonyms"},
        {Lang::DU, "STAAN", "Aankleden, omkleden, bekleden", "a hand clue"},
        {Lang::DU, "MEISJE", "Verloofde, bruid", "a hand clue"},
        {Lang::DU, "SLIM", "Zwaar, lastig, moeilijk", "a hand clue"},
        {Lang::DU, "KUNNE", "", "archaic, kept out by hand"},
        {Lang::DE, "DISCO", "Disko, Tanzlokal, Disse", "the answer spelt another way"},
        {Lang::DE, "BANKIER", "Bänker, Bankangestellter, Bankbeamter", "another spelling"},
        {Lang::DE, "KORTEX", "Cortex, Hirnmantel, Hirnrinde", "another spelling"},
        {Lang::DU, "KOSTUUM", "Pak, gewaad, costuum", "another spelling"},
        {Lang::DE, "TUNTIG", "", "a slur"},
        {Lang::DU, "TIET", "", "vulgar"},
        {Lang::DU, "JEGENS", "", "a preposition"},
        {Lang::ES, "SIETE", "Encogido, enganchón, roto", "a hand clue: the number, not a tear"},
        {Lang::ES, "MADRE", "Raíz, causa, hermana", "a hand clue"},
        {Lang::ES, "AGUA", "Licor, refresco, consumición", "a hand clue"},
        {Lang::ES, "IGLESIA", "Basílica, palacio, alcázar", "a hand clue"},
        {Lang::ES, "REGALO", "Beatitud, felicidad, dicha", "a hand clue"},
        {Lang::ES, "CENTRO", "Núcleo, emporio, loco", "a hand clue"},
        {Lang::ES, "MARICA", "", "a slur"},
        {Lang::ES, "HABA", "Bálano, glande", "a crude sense"},
        {Lang::ES, "FARRAGO", "Abundancia, riqueza, exuberancia", "a hand clue"},
        {Lang::ES, "TABLON", "Bimba, sombrero, chistera", "a hand clue"},
        {Lang::ES, "ARRESTO", "Baladronada, fanfarronada, jactancia", "a hand clue"},
        {Lang::ES, "BANDADA", "Banco, mesa, asiento", "a hand clue"},
        {Lang::ES, "VAGON", "Coche, furgón, automóvil", "a hand clue"},
        {Lang::RU, "ВЧЕРА", "Эпоха, срок, сезон", "a hand clue: the source lists время"},
        {Lang::RU, "СВОЙ", "Принадлежащий, присущийственный, неотчуждаемый", "a hand clue"},
        {Lang::RU, "СЧЕТ", "Разделаться", "a hand clue"},
        {Lang::RU, "ВСЕГО", "Прощай, прости", "a hand clue"},
        {Lang::RU, "ПРИЗРАК", "Мнимый, надежда", "a hand clue"},
        {Lang::RU, "МОЛОДЕЦ", "Мужественныйкий, ухарский", "a word no dictionary knows"},
        {Lang::RU, "ЛЮДНЫЙ", "Мног, обитаемый", "a clipped word"},
        {Lang::RU, "БАХАНЬЕ", "Гроханье, траханье, уханье", "vulgar"},
        {Lang::DU, "ERFENIS", "Boedel, versterf, erfdeel", "a Dutch head shared"},
        {Lang::DU, "MENGSEL", "Mengeling, vermenging", "a Dutch head shared"},
        {Lang::DU, "IMKER", "Bijenhouder, iemker", "ie for i"},
    };
    // The key holds the language as well, because one spelling can be an answer in two languages
    // with different clues.
    std::map<std::pair<Lang, std::string>, std::string> shipped;
    for (const auto& info : ContentLanguage::all())
        for (const auto& name : {info.file1, info.file2}) {
            std::ifstream in(dir / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto decoded = ContentCodec::decode(text);
            ASSERT_TRUE(decoded.houses) << name;
            for (const auto& [house, list] : *decoded.houses)
                for (const auto& q : list) shipped[{info.lang, q.answer}] = q.question;
        }
    for (const auto& bad : known) {
        auto it = shipped.find({bad.lang, bad.answer});
        // There are three outcomes. With an empty clue the answer must be absent. With a clue and
        // the answer shipped, the two texts must differ, so KÖNIG may appear with another clue
        // than "Schah". With a clue and no such answer, there is nothing to check.
        if (*bad.clue == '\0') {
            EXPECT_TRUE(it == shipped.end()) << bad.answer << " is in (" << bad.rule << ")";
        } else if (it != shipped.end()) {
            // The comparison is of exact text: the same synonyms in another order would count as a
            // different clue.
            EXPECT_NE(it->second, bad.clue) << bad.answer << " (" << bad.rule << ")";
        }
    }
}

// The hand-written clues are what the build shipped: a clue given by hand is the one shown
// wherever its answer is in, and an answer kept out by hand is nowhere.
TEST(ShippedContent, HandWrittenCluesAreTheOnesShipped) {
    auto dir = std::filesystem::path(QM_BINARY_DIR) / "assets" / "content";
    if (!std::filesystem::exists(dir / "zorvellaDataEN.json"))
        GTEST_SKIP() << "no generated content in " << dir;
    for (const auto& info : ContentLanguage::all()) {
        auto hand = ClueOverrides::load(QM_CONTENT_CLUES, info.lang);
        // A language without hand-written clues has nothing to compare, so its files are not even
        // read.
        if (hand.empty()) continue;
        std::vector<Puzzle> shipped;
        for (const auto& name : {info.file1, info.file2}) {
            std::ifstream in(dir / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto decoded = ContentCodec::decode(text);
            ASSERT_TRUE(decoded.houses) << name;
            for (const auto& [house, list] : *decoded.houses)
                for (const auto& q : list) shipped.push_back({q.answer, q.question});
        }
        // The overrides are applied to a copy of what was shipped. If the build already followed
        // them, applying them again changes nothing; a shorter list means a banned answer got in,
        // and a changed clue means the hand-written one was not used.
        auto mended = shipped;
        hand.apply(mended);
        EXPECT_EQ(mended.size(), shipped.size()) << info.code << ": an answer kept out is in";
        // Both sizes bound the loop because the size check above does not stop the test. After a
        // removal the entries no longer line up, so clue mismatches can follow from that one
        // cause.
        for (size_t i = 0; i < mended.size() && i < shipped.size(); ++i)
            EXPECT_EQ(shipped[i].clue, mended[i].clue) << info.code << " " << shipped[i].answer;
    }
}

TEST(ShippedContent, TheFirstHousesAreTheMostFamiliar) {
    auto dir = std::filesystem::path(QM_BINARY_DIR) / "assets" / "content";
    SourcePaths paths;
    paths.turkish = ContentSources::defaultTurkishDir();
    // The Turkish list stands in for all the frequency lists: when it is absent, the test is
    // skipped for every language.
    if (!std::filesystem::exists(dir / "zorvellaDataEN.json") ||
        !std::filesystem::exists(ContentSources::frequencyList(Lang::TR, paths)))
        GTEST_SKIP() << "no generated content or no frequency lists here";
    for (const auto& info : ContentLanguage::all()) {
        auto frequency = ContentSources::frequency(info.lang, paths);
        std::map<int, double> share;  // house -> share among the common words
        for (const auto& name : {info.file1, info.file2}) {
            std::ifstream in(dir / name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            auto decoded = ContentCodec::decode(text);
            ASSERT_TRUE(decoded.houses) << name;
            for (const auto& [house, list] : *decoded.houses) {
                size_t common = 0;
                for (const auto& q : list)
                    common += frequency.rank(Alphabet::lower(info.lang, Alphabet::decode(q.answer)))
                                  .has_value();
                // The casts avoid integer division, which would turn every share below 1 into 0.
                share[house] = double(common) / double(list.size());
            }
        }
        // The floor bites harder on small houses: 19 of 20 gives 0.95 and passes, but 11 of 12
        // gives about 0.92 and fails, so a house of 12 needs all its answers ranked. A house
        // missing from the map reads as 0 and fails too.
        for (int house = 1; house <= 5; ++house)
            EXPECT_GE(share[house], 0.95) << info.code << " house " << house;
        // House 1 is compared with itself as well, and ties are allowed.
        for (const auto& [house, s] : share)
            EXPECT_LE(s, share[1]) << info.code << " house " << house << " beats house 1";
    }
}

}  // namespace
}  // namespace qm::content
