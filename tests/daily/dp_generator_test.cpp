// The generator of a day's sets on small, hand-made question stores, and the stored form of a set.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "daily/dp_generator.hpp"
#include "game/question_base.hpp"

namespace qm {
namespace {

using Pointer = DPGenerator::QuestionPointer;
using Set = DPGenerator::DailyPuzzleSet;

// A store whose houses have the given numbers of questions.
QuestionBase storeWith(const std::map<int, int>& sizes) {
    // Questions are numbered from 0, so a house of n holds the indexes 0 to n - 1. Clue and word
    // are the same throughout because the tests look only at pointers.
    QuestionBase store;
    for (auto [house, n] : sizes) {
        // The house number decides which of the store's two containers takes the questions. A size
        // of 0 names the house but adds no question to it.
        auto& list =
            house <= QuestionBase::kLastFirstFileHouse ? store.data[house] : store.data2[house];
        for (int i = 0; i < n; ++i) list.push_back({i, "clue", "WORD"});
    }
    return store;
}

// Fills houses 1 to 26, so there are questions on both sides of 13 to 21 and a draw outside that
// range would be noticed.
std::map<int, int> allHouses(int n) {
    std::map<int, int> sizes;
    for (int h = 1; h <= 26; ++h) sizes[h] = n;
    return sizes;
}

// Joins copies of the three sets in playing order.
std::vector<Pointer> all(const Set& s) {
    std::vector<Pointer> out = s.set1;
    out.insert(out.end(), s.set2.begin(), s.set2.end());
    out.insert(out.end(), s.set3.begin(), s.set3.end());
    return out;
}

TEST(DPGeneratorTest, ADayIsSevenSevenAndTwoDistinctPointersPastTheOpenersOfHouses13To21) {
    QuestionBase store = storeWith(allHouses(300));
    // A fixed seed makes a failure repeatable. The one engine serves all 50 days, so each day
    // continues the sequence and does not repeat the first.
    std::mt19937_64 random(1);
    for (int day = 0; day < 50; ++day) {
        auto set = DPGenerator(store, random).generate();
        ASSERT_TRUE(set);
        EXPECT_EQ(set->set1.size(), 7u);
        EXPECT_EQ(set->set2.size(), 7u);
        EXPECT_EQ(set->set3.size(), 2u);
        // Equal pairs collapse into one here, so 16 entries at the end mean that all 7 + 7 + 2
        // pointers differ.
        std::set<std::pair<int, int>> seen;
        for (const Pointer& p : all(*set)) {
            EXPECT_GE(p.haneNo, 13);
            EXPECT_LE(p.haneNo, 21);
            EXPECT_GE(p.questionIndex, 5);
            EXPECT_LT(p.questionIndex, 300);
            seen.insert({p.haneNo, p.questionIndex});
        }
        EXPECT_EQ(seen.size(), 16u) << "a pointer repeats within day " << day;
    }
}

// Six questions leave only index 5 to draw, so houses 13 to 21 offer nine pointers for 16 places
// and seven places must repeat one.
TEST(DPGeneratorTest, HousesOfSixGiveNinePointersAndTheLastDrawIsTakenEvenWhenItRepeats) {
    QuestionBase store = storeWith(allHouses(6));
    std::mt19937_64 random(2);
    auto set = DPGenerator(store, random).generate();
    ASSERT_TRUE(set);
    std::set<int> houses;
    for (const Pointer& p : all(*set)) {
        EXPECT_EQ(p.questionIndex, 5);
        houses.insert(p.haneNo);
    }
    EXPECT_EQ(all(*set).size(), 16u);
    // 200 redraws find every one of the nine pointers before any is taken twice.
    EXPECT_EQ(houses.size(), 9u);
}

TEST(DPGeneratorTest, SmallAndMissingHousesAreNeverDrawn) {
    struct Case {
        const char* name;
        std::map<int, int> sizes;
        std::set<int> drawable;
    };
    // A house needs at least six questions to be drawable, since the indexes start at 5. In the
    // last case a single pointer fills all 16 places, and a set is still made.
    const Case cases[] = {
        {"houses of five or fewer", {{13, 5}, {14, 40}, {15, 0}, {16, 1}, {21, 30}}, {14, 21}},
        {"houses missing from the content", {{17, 12}}, {17}},
        {"one house of six", {{13, 6}, {18, 3}}, {13}},
    };
    for (const Case& c : cases) {
        QuestionBase store = storeWith(c.sizes);
        std::mt19937_64 random(3);
        auto set = DPGenerator(store, random).generate();
        ASSERT_TRUE(set) << c.name;
        for (const Pointer& p : all(*set)) {
            EXPECT_TRUE(c.drawable.contains(p.haneNo)) << c.name << ": house " << p.haneNo;
            // at() is used because the map is const; it would throw for a house that the case does
            // not list.
            EXPECT_LT(p.questionIndex, c.sizes.at(p.haneNo)) << c.name;
            EXPECT_GE(p.questionIndex, 5) << c.name;
        }
    }
}

TEST(DPGeneratorTest, WithNoHouseToDrawFromThereIsNoSet) {
    // Three ways to have nothing to draw: no houses at all, houses that end at index 4, and full
    // houses just outside the range, at 12 and 22.
    for (const auto& sizes :
         {std::map<int, int>{}, allHouses(5), std::map<int, int>{{12, 99}, {22, 99}}}) {
        QuestionBase store = storeWith(sizes);
        std::mt19937_64 random(4);
        DPGenerator generator(store, random);
        EXPECT_FALSE(generator.generate());
        // The drawing step itself gives an empty list, which generate turns into a missing set.
        EXPECT_TRUE(generator.generateQuestion(3).empty());
    }
}

TEST(DailyPuzzleSetTest, StoredTextRoundTripsInFieldOrder) {
    QuestionBase store = storeWith(allHouses(100));
    std::mt19937_64 random(5);
    auto set = DPGenerator(store, random).generate();
    ASSERT_TRUE(set);
    const std::string text = set->toJson();
    // With position 0, rfind can match only at the start, so this checks the beginning of the
    // text.
    EXPECT_EQ(text.rfind("{\"set1\":[{\"haneNo\":", 0), 0u) << text;
    EXPECT_NE(text.find("],\"set2\":[{"), std::string::npos);
    EXPECT_NE(text.find("],\"set3\":[{"), std::string::npos);
    auto back = Set::fromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *set);

    // A set made by hand pins the exact text, which a drawn set cannot do.
    Set fixed{{}, {}, {}};
    // Gives the indexes 37 to 43 in house 14; the first two are spelled out in the expected text
    // below.
    for (int i = 0; i < 7; ++i) fixed.set1.push_back({14, 37 + i});
    for (int i = 0; i < 7; ++i) fixed.set2.push_back({21, 5 + i});
    fixed.set3 = {{13, 5}, {20, 99}};
    const std::string t = fixed.toJson();
    EXPECT_EQ(
        t.rfind(R"({"set1":[{"haneNo":14,"questionIndex":37},{"haneNo":14,"questionIndex":38},)",
                0),
        0u)
        << t;
    EXPECT_TRUE(t.ends_with(
        R"(],"set3":[{"haneNo":13,"questionIndex":5},{"haneNo":20,"questionIndex":99}]})"))
        << t;
    // Compares an optional with a plain set, so a refused text would count as unequal.
    EXPECT_EQ(Set::fromJson(fixed.toJson()), fixed);
}

TEST(DailyPuzzleSetTest, TextsThatAreNoSetAreRefusedWithAReason) {
    // Builds a JSON list of n pointers in house 14 with indexes from 5 up; for n = 2 they are 5
    // and 6.
    auto pointers = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"haneNo":14,"questionIndex":)" +
                 std::to_string(5 + i) + "}";
        return s + "]";
    };
    const std::string good = R"({"set1":)" + pointers(7) + R"(,"set2":)" + pointers(7) +
                             R"(,"set3":)" + pointers(2) + "}";
    // The unchanged text must be accepted first, or the variants below could be refused for a
    // reason they all share.
    ASSERT_TRUE(Set::fromJson(good));
    // Besides texts that are no JSON object, the list has one without set3, one whose set1 holds
    // six pointers, and one with a house number written as a string.
    for (const std::string& bad :
         {std::string(""), std::string("{broken"), std::string("[]"), std::string("null"),
          R"({"set1":)" + pointers(7) + R"(,"set2":)" + pointers(7) + "}",
          R"({"set1":)" + pointers(6) + R"(,"set2":)" + pointers(7) + R"(,"set3":)" + pointers(2) +
              "}",
          R"({"set1":)" + pointers(7) + R"(,"set2":)" + pointers(7) +
              R"(,"set3":[{"haneNo":"14","questionIndex":5},{"haneNo":14,"questionIndex":6}]})"}) {
        // Declared inside the loop so that a reason given for an earlier text cannot stand in for
        // this one.
        std::string why;
        EXPECT_FALSE(Set::fromJson(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
}  // namespace qm
