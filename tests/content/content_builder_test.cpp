#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "content_builder.hpp"
#include "frequency_list.hpp"
#include "hunspell_words.hpp"

namespace qm::content {
namespace {

std::vector<Puzzle> syntheticPuzzles(size_t n) {
    std::vector<Puzzle> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(
            {"W" + std::to_string(100000 + i), "clue " + std::to_string(i), double(n - i), 6});
    return out;
}

size_t sum(const std::vector<size_t>& v) {
    return std::accumulate(v.begin(), v.end(), size_t(0));
}

TEST(ContentBuilder, HouseSizesAreTheTargetsWhenThereIsEnough) {
    EXPECT_EQ(ContentBuilder::houseSizes(9000), ContentBuilder::targetSizes());
    EXPECT_EQ(sum(ContentBuilder::targetSizes()), 3396u + 6 * 150u);
}

TEST(ContentBuilder, ShortSupplyFillsEveryHouseInProportion) {
    for (size_t available : {840u, 1000u, 2995u, 4295u}) {
        auto sizes = ContentBuilder::houseSizes(available);
        ASSERT_EQ(sizes.size(), 26u) << available;
        EXPECT_EQ(sum(sizes), available);
        for (size_t h = 0; h < 26; ++h) {
            EXPECT_GE(sizes[h], h < 20 ? 12u : 100u) << available << " house " << h + 1;
            EXPECT_LE(sizes[h], ContentBuilder::targetSizes()[h]);
        }
        // The shape stays: house 17 is still the largest of the main path.
        if (available >= 2000) {
            EXPECT_EQ(std::max_element(sizes.begin(), sizes.begin() + 20) - sizes.begin(), 16);
        }
    }
    EXPECT_TRUE(ContentBuilder::houseSizes(839).empty());
}

TEST(ContentBuilder, FamiliarWordsComeFirstAndIdsAreUnique) {
    auto puzzles = syntheticPuzzles(5000);
    auto content = ContentBuilder::build(Lang::EN, puzzles);
    ASSERT_EQ(content.file1.size(), 20u);
    ASSERT_EQ(content.file2.size(), 6u);
    EXPECT_EQ(content.file1.begin()->first, 1);
    EXPECT_EQ(content.file2.begin()->first, 21);
    EXPECT_EQ(content.file2.rbegin()->first, 26);
    std::set<int> ids;
    std::set<std::string> answers;
    int previousWorst = -1;  // index of the least familiar puzzle of the house before
    for (const HouseMap* file : {&content.file1, &content.file2})
        for (const auto& [house, list] : *file) {
            EXPECT_EQ(list.size(), ContentBuilder::targetSizes()[house - 1]);
            int best = 1 << 30, worst = -1;
            for (const auto& q : list) {
                EXPECT_TRUE(ids.insert(q.id).second);
                EXPECT_TRUE(answers.insert(q.answer).second);
                int index = std::stoi(q.answer.substr(1)) - 100000;
                best = std::min(best, index);
                worst = std::max(worst, index);
            }
            EXPECT_GT(best, previousWorst) << "house " << house;
            previousWorst = worst;
        }
    EXPECT_TRUE(content.notes.empty());
}

TEST(ContentBuilder, AnswersGrowLongerAlongTheMainPathWhileStayingFamiliar) {
    auto puzzles = syntheticPuzzles(4400);
    for (size_t i = 0; i < puzzles.size(); ++i) puzzles[i].letters = 4 + i % 4;  // 4 to 7
    auto content = ContentBuilder::build(Lang::EN, puzzles);
    auto meanLength = [&](int house) {
        double sum = 0;
        for (const auto& q : content.file1.at(house))
            sum += double(puzzles[size_t(std::stoi(q.answer.substr(1)) - 100000)].letters);
        return sum / double(content.file1.at(house).size());
    };
    EXPECT_LT(meanLength(1), 4.5);
    EXPECT_LT(meanLength(1), meanLength(5));
    EXPECT_LT(meanLength(5), meanLength(20) + 0.01);
    // A long answer is held back by a few places of the familiarity order, no more.
    size_t delay = ContentBuilder::kLengthDelay * 3;
    for (const auto& q : content.file1.at(1))
        EXPECT_LT(size_t(std::stoi(q.answer.substr(1)) - 100000), 16 + delay) << q.answer;
    // The library houses keep the plain familiarity order.
    EXPECT_EQ(content.file2.at(21).size(), 150u);
}

TEST(ContentBuilder, TheSameInputGivesByteIdenticalFiles) {
    auto a = ContentBuilder::build(Lang::TR, syntheticPuzzles(4400));
    auto b = ContentBuilder::build(Lang::TR, syntheticPuzzles(4400));
    EXPECT_EQ(ContentCodec::encode(a.file1), ContentCodec::encode(b.file1));
    EXPECT_EQ(ContentCodec::encode(a.file2), ContentCodec::encode(b.file2));
}

TEST(ContentBuilder, DuplicateAnswersKeepOnePuzzleTheMostFamiliar) {
    HunspellWords spelling;
    for (const char* w : {"house", "table"}) spelling.add(w);
    std::vector<Candidate> candidates = {
        {"house", 1, {"a building for living in"}, {}},
        {"House", 9, {"a dwelling for a family"}, {}},  // same answer, more familiar
        {"table", 5, {}, {{"desk", "board"}}},
        {"houses", 7, {"buildings"}, {}},         // not in the spell list
        {"cat", 99, {"a small feline"}, {}},      // too short
        {"table", 1, {"a table with legs"}, {}},  // its only clue leaks
    };
    auto puzzles = ContentBuilder::select(Lang::EN, candidates, spelling, Blocklist{},
                                          FrequencyList(Lang::EN));
    ASSERT_EQ(puzzles.size(), 2u);
    EXPECT_EQ(puzzles[0].answer, "HOUSE");
    EXPECT_EQ(puzzles[0].clue, "A dwelling for a family");
    EXPECT_EQ(puzzles[1].answer, "TABLE");
    EXPECT_EQ(puzzles[1].clue, "Desk, board");
}

TEST(ContentBuilder, OffensiveAndFunctionWordsAreNeverAnswers) {
    HunspellWords spelling;
    for (const char* w : {"damn", "with", "house"}) spelling.add(w);
    Blocklist blocklist;
    blocklist.add(Lang::EN, "damn");
    blocklist.addFunctionWord(Lang::EN, "with");
    std::vector<Candidate> candidates = {{"damn", 9, {"a curse"}, {}},
                                         {"with", 9, {"accompanied by"}, {}},
                                         {"house", 1, {"a damn building"}, {{"home"}}}};
    auto puzzles =
        ContentBuilder::select(Lang::EN, candidates, spelling, blocklist, FrequencyList(Lang::EN));
    ASSERT_EQ(puzzles.size(), 1u);
    EXPECT_EQ(puzzles[0].clue, "Home");  // the definition holds a blocked word
}

TEST(ContentBuilder, EachClueGoesToOneAnswerTheMoreFamiliarFirst) {
    HunspellWords spelling;
    for (const char* w : {"house", "home", "dwelling"}) spelling.add(w);
    // "A place to live" read as a player reads it: case and the final stop aside.
    std::vector<Candidate> candidates = {
        {"home", 1, {"a place to live."}, {{"abode", "residence"}}},
        {"house", 5, {"A place to live"}, {}},
        {"dwelling", 3, {"A PLACE TO LIVE"}, {}},  // nothing else to fall back on
    };
    auto puzzles = ContentBuilder::select(Lang::EN, candidates, spelling, Blocklist{},
                                          FrequencyList(Lang::EN));
    ASSERT_EQ(puzzles.size(), 2u);
    EXPECT_EQ(puzzles[0].answer, "HOUSE");
    EXPECT_EQ(puzzles[0].clue, "A place to live");
    EXPECT_EQ(puzzles[1].answer, "HOME");
    EXPECT_EQ(puzzles[1].clue, "Abode, residence");
}

TEST(ContentBuilder, CommonWordsComeFirstAndAmongThemTheOnesOfFewSenses) {
    HunspellWords spelling;
    for (const char* w : {"casa", "mesa", "perro", "gato", "cosa"}) spelling.add(w);
    FrequencyList frequency(Lang::ES);
    for (const char* w : {"de", "cosa", "casa", "perro", "gato"}) frequency.add(w);
    auto one = [](const char* a, const char* b) {
        return std::vector<std::vector<std::string>>{{a, b}};
    };
    std::vector<Candidate> candidates = {
        {"mesa", 99, {}, one("tabla", "tablero")},  // the source's favourite, but rare
        {"cosa", 1, {}, {{"objeto", "elemento"}, {"asunto", "tema"}, {"negocio", "caso"}}},
        {"casa", 2, {}, one("hogar", "vivienda")},
        {"perro", 3, {}, one("can", "chucho")},
        {"gato", 1, {}, one("minino", "micho")},
    };
    auto puzzles = ContentBuilder::select(Lang::ES, candidates, spelling, Blocklist{}, frequency);
    std::vector<std::string> order;
    for (const auto& p : puzzles) order.push_back(p.answer);
    // cosa ranks best but has three senses; mesa is not among the common words at all.
    EXPECT_EQ(order, (std::vector<std::string>{"PERRO", "CASA", "GATO", "COSA", "MESA"}));
    EXPECT_EQ(puzzles[0].rank, 4u);
    EXPECT_EQ(puzzles.back().rank, 0u);
}

TEST(ContentBuilder, TheClueKeepsToTheSenseThatRecursThroughTheOthers) {
    HunspellWords spelling;
    spelling.add("loco");
    // Sorted alphabetically, as the Spanish thesaurus sorts its senses: the first is a stray.
    std::vector<Candidate> candidates = {{"loco",
                                          1,
                                          {},
                                          {{"emporio", "centro", "núcleo"},
                                           {"grillado", "trastornado", "chiflado", "demente"},
                                           {"orate", "demente", "chalado", "chiflado"},
                                           {"lunático", "chalado", "chiflado", "demente"}}}};
    auto puzzles = ContentBuilder::select(Lang::ES, candidates, spelling, Blocklist{},
                                          FrequencyList(Lang::ES));
    ASSERT_EQ(puzzles.size(), 1u);
    EXPECT_EQ(puzzles[0].clue, "Demente, chiflado, chalado");  // the recurring words first
}

TEST(ContentBuilder, AnIdiomOrALonePhraseIsNoClue) {
    HunspellWords spelling;
    spelling.add("laufen");
    spelling.add("wagen");
    std::vector<Candidate> candidates = {
        {"laufen", 1, {}, {{"gut dastehen", "gut verlaufen"}}},
        {"wagen", 1, {}, {{"auf schmalem Grat wandern", "riskieren"}, {"Auto", "PKW"}}},
    };
    auto puzzles = ContentBuilder::select(Lang::DE, candidates, spelling, Blocklist{},
                                          FrequencyList(Lang::DE));
    ASSERT_EQ(puzzles.size(), 1u);
    EXPECT_EQ(puzzles[0].answer, "WAGEN");
    EXPECT_EQ(puzzles[0].clue, "Auto, PKW");
}

// German and Dutch: a clue names two synonyms, and none is the answer spelt another way
// (c / k, ph / f, a bent vowel, Dutch ie / i), while a native "ch" is no "k" (dicht / dik).
TEST(ContentBuilder, GermanAndDutchCluesNameTwoSynonymsNoneTheAnswerInAnotherSpelling) {
    struct Case {
        Lang lang;
        Candidate candidate;
        const char* clue;  // "" when the word gets no puzzle
    };
    const Case cases[] = {
        {Lang::DE, {"Disco", 1, {}, {{"Disko", "Tanzlokal", "Disse"}}}, "Tanzlokal, Disse"},
        {Lang::DE,
         {"Bankier", 1, {}, {{"Bänker", "Geldverleiher", "Financier"}}},
         "Geldverleiher, Financier"},
        {Lang::DE,
         {"Megafon", 1, {}, {{"Megaphon", "Sprachrohr", "Flüstertüte"}}},
         "Sprachrohr, Flüstertüte"},
        {Lang::DE, {"König", 1, {}, {{"Schah"}}}, ""},
        {Lang::DE, {"König", 1, {}, {{"Schah"}, {"Monarch", "Herrscher"}}}, "Monarch, Herrscher"},
        {Lang::DU, {"dicht", 1, {}, {{"dik", "gesloten"}}}, "Dik, gesloten"},
        {Lang::DU, {"kostuum", 1, {}, {{"costuum", "pak", "gewaad"}}}, "Pak, gewaad"},
        {Lang::DU,
         {"imker", 1, {}, {{"iemker", "bijenhouder", "korfhouder"}}},
         "Bijenhouder, korfhouder"},
        {Lang::DU, {"niet", 1, {}, {{"geen", "nimmer"}}}, "Geen, nimmer"},  // no "ie" in nimmer
        {Lang::DU, {"huis", 1, {}, {{"woning"}}}, ""},
        // English keeps its one-word clues.
        {Lang::EN, {"house", 1, {}, {{"dwelling"}}}, "Dwelling"},
    };
    for (const auto& c : cases) {
        HunspellWords spelling;
        spelling.add(c.candidate.word);
        auto puzzles = ContentBuilder::select(c.lang, {c.candidate}, spelling, Blocklist{},
                                              FrequencyList(c.lang));
        if (*c.clue == '\0') {
            EXPECT_TRUE(puzzles.empty()) << c.candidate.word << ": " << puzzles[0].clue;
        } else {
            ASSERT_EQ(puzzles.size(), 1u) << c.candidate.word;
            EXPECT_EQ(puzzles[0].clue, c.clue) << c.candidate.word;
        }
    }
}

TEST(ContentBuilder, ASpanishSenseOfItsOwnBeatsALongLineOfCommonWords) {
    HunspellWords spelling;
    spelling.add("gato");
    FrequencyList frequency(Lang::ES);
    for (const char* w : {"gato", "odio", "rechazo", "manía", "enemistad", "alergia", "felino"})
        frequency.add(w);
    // The long line runs "aversion" into the word; the short one is the cat itself, and
    // comes first, yet its rare words alone would lose to the long line's common ones.
    std::vector<Candidate> candidates = {
        {"gato",
         1,
         {},
         {{"micho", "minino", "felino"},
          {"alergia", "rechazo", "odio", "manía", "enemistad", "repulsa", "aversión", "ojeriza",
           "hostilidad", "animosidad", "antipatía", "fobia"}}}};
    auto puzzles = ContentBuilder::select(Lang::ES, candidates, spelling, Blocklist{}, frequency);
    ASSERT_EQ(puzzles.size(), 1u);
    EXPECT_EQ(puzzles[0].clue, "Micho, minino, felino");
}

TEST(ContentBuilder, RussianWordsNoDictionaryKnowsGiveNoClue) {
    HunspellWords spelling;
    for (const char* w :
         {"молодец", "удалой", "ухарский", "людный", "обитаемый", "отважный", "страшить"})
        spelling.add(w);
    FrequencyList frequency(Lang::RU);
    for (const char* w : {"много", "храбро"}) frequency.add(w);
    struct Case {
        const char* answer;
        std::vector<std::string> sense;
        const char* clue;
    };
    const Case cases[] = {
        // Run together by the source, and clipped ("мног" is only a stem of "много").
        {"молодец", {"мужественныйкий", "ухарский", "удалой"}, "Ухарский, удалой"},
        {"людный", {"мног", "обитаемый"}, "Обитаемый"},
        // Forms the spell list lacks but stands for: adverb by adjective, reflexive verb by
        // the plain one; and an exact form of the frequency list.
        {"смело", {"отважно", "храбро", "мотылять"}, "Отважно, храбро"},
        {"трусить", {"страшиться", "пугаться"}, "Страшиться"},
    };
    for (const auto& c : cases) {
        spelling.add(c.answer);
        auto puzzles = ContentBuilder::select(Lang::RU, {{c.answer, 1, {}, {c.sense}}}, spelling,
                                              Blocklist{}, frequency);
        ASSERT_EQ(puzzles.size(), 1u) << c.answer;
        EXPECT_EQ(puzzles[0].clue, c.clue) << c.answer;
    }
}

}  // namespace
}  // namespace qm::content
