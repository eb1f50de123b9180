#include <gtest/gtest.h>

#include "alphabet.hpp"
#include "content_lint.hpp"

namespace qm::content {
namespace {

std::u32string letters(Lang lang, const char* word) {
    return *Alphabet::answerLetters(lang, word);
}

struct Fixture {
    HunspellWords spelling;
    FrequencyList frequency;
    ContentLint lint;
    Fixture(Lang lang, std::initializer_list<const char*> known,
            std::initializer_list<const char*> common)
        : frequency(lang), lint(lang, spelling, frequency) {
        for (const char* w : known) spelling.add(w);
        for (const char* w : common) frequency.add(w);
    }
};

TEST(ContentLint, CluesThatGiveTheStemAwayOrKeepMarkupAreFound) {
    struct Case {
        Lang lang;
        const char* answer;
        const char* clue;
        bool problem;
    };
    const Case cases[] = {
        {Lang::TR, "örme", "Örülerek yapılmış şey", true},  // a two-letter root and a verb ending
        {Lang::TR, "örme", "Bir örnek", false},             // the same letters, another word
        {Lang::TR, "gelmek", "Gelince sevinmek", true},
        {Lang::TR, "cansız", "Canlı olmayan varlık", true},  // can-sız, can-lı
        {Lang::TR, "çizim", "Çizme işi", true},
        {Lang::TR, "renksiz", "Rengi olmayan", true},         // k softens to g
        {Lang::RU, "кутать", "Закутывать, окутывать", true},  // one root, two verbs
        {Lang::RU, "кутать", "Кутила", false},                // not a verb
        {Lang::RU, "скалить", "Оскаливать зубы", true},       // a prefixed form holds the stem
        {Lang::RU, "скалить", "Показывать зубы", false},
        {Lang::DE, "laufen", "Läuft schnell", true},  // Snowball folds the umlaut
        {Lang::ES, "cantar", "Cantaba bien", true},
        {Lang::DU, "welke", "Welk en dor", true},
        {Lang::EN, "nation", "A national state", true},
        {Lang::EN, "law", "(law) a rule of conduct", true},
        {Lang::EN, "quote", "Words in `backticks'", true},
        {Lang::EN, "table", "A piece of furniture ... with legs", true},
        {Lang::EN, "give", "Hand sth over", true},
        {Lang::EN, "more", "Used to form the comparative", true},
        {Lang::EN, "table", "A piece of furniture (with legs)", false},
        {Lang::EN, "tool", "A device used to cut", false},
    };
    for (const auto& c : cases) {
        Fixture f(c.lang, {}, {});
        EXPECT_EQ(f.lint.clueProblem(letters(c.lang, c.answer), c.clue).has_value(), c.problem)
            << c.answer << " / " << c.clue;
    }
}

// Dutch words on one short head (erf-enis, erf-deel; zij-kant, zij-de) give each other away
// when the head is a word; a shared prefix (ver-) or letters that are no word do not.
TEST(ContentLint, DutchCluesSharingTheAnswersHeadAreFound) {
    Fixture du(Lang::DU, {"erf", "zij", "ver", "bak"}, {});
    struct Case {
        const char* answer;
        const char* clue;
        bool problem;
    };
    const Case cases[] = {
        {"erfenis", "Boedel, erfdeel", true},
        {"zijkant", "Zijde, flank", true},
        {"bakker", "Bakfiets", true},
        {"erfenis", "Boedel, nalatenschap", false},
        {"verlaten", "Vertrekken, weggaan", false},  // "ver" is a prefix, though a word too
        {"kantoor", "Kanaal", false},                // "kan" is no word of this dictionary
    };
    for (const auto& c : cases)
        EXPECT_EQ(du.lint.clueProblem(letters(Lang::DU, c.answer), c.clue).has_value(), c.problem)
            << c.answer << " / " << c.clue;
    // German keeps the old rule: its compounds have heads of their own (Reue / reuevoll).
    Fixture de(Lang::DE, {"erf"}, {});
    EXPECT_FALSE(de.lint.clueProblem(letters(Lang::DE, "erfolg"), "Erfinder"));
    // Both keep the stem behind a participle's "ge-" in view.
    EXPECT_TRUE(de.lint.clueProblem(letters(Lang::DE, "lockig"), "Gekräuselt, gelockt"));
    EXPECT_FALSE(de.lint.clueProblem(letters(Lang::DE, "lockig"), "Gekräuselt, gewellt"));
    EXPECT_TRUE(du.lint.clueProblem(letters(Lang::DU, "krullen"), "Gekruld, golvend"));
}

TEST(ContentLint, AnswersMustBeSpelledAndNotAVariantOfACommonerForm) {
    Fixture de(Lang::DE, {"Kontra", "contra", "Kamera", "Camera", "Cello"},
               {"ich", "Kontra", "Kamera", "Camera"});
    EXPECT_TRUE(de.lint.answerProblem(letters(Lang::DE, "contra")));   // Kontra is listed
    EXPECT_FALSE(de.lint.answerProblem(letters(Lang::DE, "kontra")));  // the standard form
    EXPECT_TRUE(de.lint.answerProblem(letters(Lang::DE, "camera")));   // Kamera ranks higher
    EXPECT_FALSE(de.lint.answerProblem(letters(Lang::DE, "cello")));   // no Kello anywhere
    EXPECT_TRUE(de.lint.answerProblem(letters(Lang::DE, "haus")));     // not in the dictionary

    Fixture du(Lang::DU, {"druppel", "droppel"}, {"ik", "druppel"});
    EXPECT_TRUE(du.lint.answerProblem(letters(Lang::DU, "droppel")));
    EXPECT_FALSE(du.lint.answerProblem(letters(Lang::DU, "druppel")));
}

TEST(ContentLint, CheckNamesEveryFindingWithItsHouse) {
    Fixture f(Lang::EN, {"house", "home", "table"}, {"the"});
    HouseMap file1 = {{1, {{1, "A dwelling", "HOUSE"}, {2, "A dwelling.", "HOME"}}},
                      {2, {{3, "A table of contents", "TABLE"}}}};
    HouseMap file2 = {{21, {{4, "Furniture", "CHAIR"}}}};
    auto findings = f.lint.check(file1, file2);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].house, 1);
    EXPECT_EQ(findings[0].answer, "HOME");  // its clue reads as HOUSE's
    EXPECT_NE(findings[0].what.find("shared with HOUSE"), std::string::npos);
    EXPECT_EQ(findings[1].answer, "TABLE");
    EXPECT_EQ(findings[2].house, 21);
    EXPECT_EQ(findings[2].what, "not in the spell dictionary");

    HouseMap clean = {{1, {{1, "A dwelling", "HOUSE"}, {2, "Where one lives", "HOME"}}}};
    EXPECT_TRUE(f.lint.check(clean, {}).empty());
}

}  // namespace
}  // namespace qm::content
