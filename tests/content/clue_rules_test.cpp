/*
 * Checks the rules that decide whether a text may stand as a clue. ClueRules::leaks tells whether
 * the answer or its stem shows through a clue, definitionClue tidies one definition or returns
 * nothing when it is refused, and synonymClue builds a clue from groups of synonyms. Answers go
 * through Alphabet::answerLetters first, so the rules receive them as letters and not as UTF-8
 * bytes, while clue texts are passed as they are.
 */
#include <gtest/gtest.h>

#include "alphabet.hpp"
#include "clue_rules.hpp"

namespace qm::content {
namespace {

// The optional is dereferenced unchecked, so the word must be an answer that the language accepts.
std::u32string letters(Lang lang, const char* word) {
    return *Alphabet::answerLetters(lang, word);
}

TEST(ClueRules, AClueNeverGivesTheAnswerOrItsStemAway) {
    struct Case {
        Lang lang;
        const char* answer;
        const char* clue;
        bool leaks;
    };
    // A shared stem is enough to leak: runner and "runs" have only "run" in common, cantar and
    // "Canto" only "cant". The false rows guard the other side, so a stricter rule must still pass
    // "Ne sıcak ne soğuk olan" for ılık.
    const Case cases[] = {
        {Lang::EN, "house", "A house of cards", true},
        {Lang::EN, "house", "Housing for a family", true},
        {Lang::EN, "runner", "One who runs", true},
        {Lang::EN, "icecream", "Ice cream in a cone", true},  // across a space
        {Lang::EN, "table", "A piece of furniture with legs", false},
        {Lang::EN, "beauty", "Something beautiful", true},
        {Lang::TR, "kitap", "Kitabı okunmuş kimse", true},  // p/b alternation
        {Lang::TR, "gelmek", "Gelen kimse", true},          // verb root
        {Lang::TR, "ılık", "Ilık su", true},                // Turkish I case
        {Lang::TR, "ılık", "Ne sıcak ne soğuk olan", false},
        {Lang::DE, "Bär", "Großer Bären-Verwandter", true},  // umlauts compared
        {Lang::DE, "Haus", "Gebäude, Heim", false},
        {Lang::RU, "ёлка", "Ёлки в лесу", true},  // ё and е are one letter
        {Lang::RU, "ёлка", "Ель, пихта", false},
        {Lang::ES, "corazón", "Corazones", true},    // accents compared
        {Lang::ES, "cantar", "Canto alegre", true},  // verb root
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClueRules::leaks(c.lang, letters(c.lang, c.answer), c.clue), c.leaks)
            << c.answer << " / " << c.clue;
}

TEST(ClueRules, DefinitionsAreTidiedAndHeldToTheirLength) {
    // An empty list, so the refusals that use it come from the text itself.
    Blocklist none;
    auto answer = letters(Lang::EN, "table");
    // Three repairs at once: the double space shrinks to one, the first letter is capitalised and
    // the final stop goes.
    EXPECT_EQ(ClueRules::definitionClue(Lang::EN, answer, "a piece of  furniture.", none),
              "A piece of furniture");
    EXPECT_EQ(ClueRules::definitionClue(Lang::TR, letters(Lang::TR, "sütlü"),
                                        "içinde süt olan mısır, buğday vb.", none),
              std::nullopt);  // leaks: süt
    EXPECT_EQ(
        ClueRules::definitionClue(Lang::TR, letters(Lang::TR, "tahıl"), "mısır, buğday vb.", none),
        "Mısır, buğday vb.");  // an abbreviation keeps its full stop
    // Two characters are too few. The upper limit is inclusive: 90 pass and 91 do not.
    EXPECT_FALSE(ClueRules::definitionClue(Lang::EN, answer, "ab", none));
    EXPECT_FALSE(ClueRules::definitionClue(Lang::EN, answer, std::string(91, 'x'), none));
    EXPECT_TRUE(ClueRules::definitionClue(Lang::EN, answer, std::string(90, 'x'), none));
    EXPECT_FALSE(ClueRules::definitionClue(Lang::EN, answer, "a (broken remark", none));
    // Nothing in this definition resembles "table", so the blocked word alone causes the refusal.
    Blocklist rude;
    rude.add(Lang::EN, "damn");
    EXPECT_FALSE(ClueRules::definitionClue(Lang::EN, answer, "a damn piece of wood", rude));
}

TEST(ClueRules, SynonymCluesTakeOneToThreeUsableSynonymsOfOneSense) {
    Blocklist blocklist;
    blocklist.addFunctionWord(Lang::DU, "aan");
    auto answer = letters(Lang::DU, "woning");
    // The first group yields nothing, so the second is used: huis and verblijf are taken, huisje
    // is skipped, onderdak is the third, and thuis comes too late.
    std::vector<std::vector<std::string>> sets = {
        {"woningen", "aan"},  // leaks, function word: nothing usable
        {"huis", "verblijf", "huisje", "onderdak", "thuis"},
    };
    // "huisje" repeats the stem of "huis"; three at most.
    EXPECT_EQ(ClueRules::synonymClue(Lang::DU, answer, sets, blocklist),
              "Huis, verblijf, onderdak");
    EXPECT_EQ(ClueRules::synonymClue(Lang::DU, answer, {{"woningbouw"}}, blocklist), std::nullopt);
    // A group that gives two wins over an earlier one that gives only one.
    EXPECT_EQ(ClueRules::synonymClue(Lang::DU, answer, {{"pand"}, {"huis", "verblijf"}}, blocklist),
              "Huis, verblijf");
    // A lone synonym is accepted when no group offers two, even for Dutch. The demand for two
    // Dutch synonyms shows up only in the results of ContentBuilder::select.
    EXPECT_EQ(ClueRules::synonymClue(Lang::DU, answer, {{"pand"}}, blocklist), "Pand");
}

}  // namespace
}  // namespace qm::content
