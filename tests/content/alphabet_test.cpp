#include <gtest/gtest.h>

#include "alphabet.hpp"

namespace qm::content {
namespace {

TEST(Alphabet, AnswersFollowEachLanguagesLettersAndCase) {
    struct Case {
        Lang lang;
        const char* word;
        const char* answer;  // nullptr: not an answer of that language
    };
    const Case cases[] = {
        {Lang::TR, "kitap", "KİTAP"},  // dotted i stays dotted
        {Lang::TR, "ılık", "ILIK"},    // dotless ı becomes I
        {Lang::TR, "İstanbul", "İSTANBUL"},
        {Lang::TR, "Işık", "IŞIK"},  // capital I lowers to ı, not i
        {Lang::TR, "çöğüş", "ÇÖĞÜŞ"},
        {Lang::TR, "kâğıt", "KAĞIT"},  // circumflex folded
        {Lang::TR, "quiz", nullptr},   // no Q, W, X
        {Lang::TR, "taxi", nullptr},
        {Lang::EN, "house", "HOUSE"},
        {Lang::EN, "Idea", "IDEA"},  // I lowers to i outside Turkish
        {Lang::EN, "naïve", nullptr},
        {Lang::EN, "ice-cream", nullptr},
        {Lang::DE, "Bär", "BÄR"},
        {Lang::DE, "Öl", "ÖL"},
        {Lang::DE, "Straße", "STRASSE"},  // ß as SS
        {Lang::DE, "Café", nullptr},
        {Lang::ES, "corazón", "CORAZON"},  // accents dropped
        {Lang::ES, "niño", "NIÑO"},        // Ñ is a letter of its own
        {Lang::ES, "pingüino", "PINGUINO"},
        {Lang::ES, "ça", nullptr},
        {Lang::RU, "ёлка", "ЕЛКА"},  // Ё folded to Е
        {Lang::RU, "Ёж", "ЕЖ"},
        {Lang::RU, "объём", "ОБЪЕМ"},
        {Lang::RU, "дом1", nullptr},
        {Lang::DU, "ĳs", "IJS"},  // the ĳ ligature is two letters
        {Lang::DU, "ideeën", "IDEEEN"},
        {Lang::DU, "één", "EEN"},
        {Lang::DU, "ß", nullptr},
    };
    for (const auto& c : cases) {
        auto letters = Alphabet::answerLetters(c.lang, c.word);
        if (!c.answer) {
            EXPECT_FALSE(letters) << c.word;
            continue;
        }
        ASSERT_TRUE(letters) << c.word;
        EXPECT_EQ(Alphabet::answerText(c.lang, *letters), c.answer) << c.word;
    }
}

TEST(Alphabet, LengthCountsLettersNotBytes) {
    auto letters = Alphabet::answerLetters(Lang::RU, "пихта");
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->size(), 5u);
    EXPECT_EQ(Alphabet::answerLetters(Lang::DE, "Fuß")->size(), 4u);
}

TEST(Alphabet, BrokenUtf8NeverPassesAsALetter) {
    EXPECT_FALSE(Alphabet::answerLetters(Lang::EN, "ho\xC3use"));
    EXPECT_FALSE(Alphabet::answerLetters(Lang::EN, "hous\xE2\x82"));
    EXPECT_EQ(Alphabet::decode("a\xFF"), (std::u32string{U'a', 0xFFFD}));
}

TEST(Alphabet, CapitalisesTheFirstLetterByTheLanguagesRules) {
    EXPECT_EQ(Alphabet::capitaliseFirst(Lang::TR, "ilik"), "İlik");
    EXPECT_EQ(Alphabet::capitaliseFirst(Lang::EN, "ilik"), "Ilik");
    EXPECT_EQ(Alphabet::capitaliseFirst(Lang::RU, "ель, пихта"), "Ель, пихта");
}

}  // namespace
}  // namespace qm::content
