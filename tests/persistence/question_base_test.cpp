/*
 * Exercises the question store's lookups on small made-up contents: houses 1 to 20 are read from
 * data, houses from 21 on from data2. In normal play the current question follows the level and
 * index in perm, and an index outside its house is moved back inside. With gameFinished set to 1,
 * getCurrentQuestion(true) draws a house and an index into randomLevel and randomIndex, and a call
 * with false reads that draw again. Each test fills the contents itself, after SetUp has started
 * the scene.
 */
#include <set>

#include "persistence_fixture.hpp"

namespace qm::test {
namespace {

class QuestionBaseTest : public PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        startScene();
    }
};

TEST_F(QuestionBaseTest, HouseTwentyComesFromFileOneAndTwentyOneFromFileTwo) {
    store->data = makeHouses(1, 21, 3, "file1");  // a stray "21" in file 1 is never consulted
    store->data2 = makeHouses(21, 22, 5, "file2");
    EXPECT_EQ(store->getQuestion(20, 0).question, "file1 20.0");
    EXPECT_EQ(store->getQuestion(21, 0).question, "file2 21.0");
    EXPECT_EQ(store->getQuestionCount(21), 5);

    perm->currentLevelNo = 21;
    EXPECT_EQ(store->getCurrentQuestion(true).question, "file2 21.0");
    EXPECT_EQ(store->getCurrentSetQuestionCount(), 5);

    // File 1 still holds its own house 21 here, so the throws show that there is no fallback to
    // it.
    store->data2.clear();
    EXPECT_THROW(store->getQuestion(21, 0), QuestionLookupError);
    EXPECT_THROW(store->getCurrentQuestion(true), QuestionLookupError);
    EXPECT_THROW(store->getCurrentSetQuestionCount(), QuestionLookupError);
}

TEST_F(QuestionBaseTest, LookupsOutsideTheContentFail) {
    store->data = makeHouses(1, 20, 3);
    // Three questions have indexes 0 to 2, so 3 is the first one past the end. An explicit index
    // is refused, while the stored current index is repaired.
    EXPECT_THROW(store->getQuestion(3, 3), QuestionLookupError);
    EXPECT_THROW(store->getQuestion(3, -1), QuestionLookupError);
    EXPECT_THROW(store->getQuestion(0, 0), QuestionLookupError);
    EXPECT_THROW(store->getQuestionCount(30), QuestionLookupError);
}

TEST_F(QuestionBaseTest, Counts) {
    store->data = makeHouses(1, 20, 16);
    EXPECT_EQ(store->getHaneCount(), 20);  // file 2 absent
    store->data2 = makeHouses(21, 26, 2);
    EXPECT_EQ(store->getHaneCount(), 26);

    // What is left is size - 1 - index: 16 - 1 - 15 = 0 on the last question, 16 - 1 - 0 = 15 on
    // the first. Without arguments the position in perm is used: 16 - 1 - 10 = 5.
    EXPECT_EQ(store->getQuestionLeft(4, 15), 0);
    EXPECT_EQ(store->getQuestionLeft(4, 0), 15);
    perm->currentLevelNo = 3;
    perm->currentQuestionIndex = 10;
    EXPECT_EQ(store->getQuestionLeft(), 5);
    EXPECT_EQ(store->getCurrentSetQuestionCount(), 16);
}

TEST_F(QuestionBaseTest, IndexBeyondAShortenedHouseIsRepairedInMemoryOnly) {
    store->data = makeHouses(1, 20, 16);
    perm->currentLevelNo = 6;
    perm->currentQuestionIndex = 300;
    EXPECT_EQ(store->getCurrentQuestion(true).question, "X 6.9");
    EXPECT_EQ(perm->currentQuestionIndex, 9);
    // The repaired index must stay out of the stored preferences; just the value in memory
    // changes.
    EXPECT_FALSE(prefs().hasKey("currentQuestionIndex"));
    // Once repaired, the same question again.
    EXPECT_EQ(store->getCurrentQuestion(false).question, "X 6.9");
}

TEST_F(QuestionBaseTest, IndexRepairInTinyHouses) {
    struct Case {
        int size, badIndex, repaired;
    } cases[] = {{16, 16, 9}, {16, -1, 9}, {3, 3, 2}, {2, 5, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " questions, index " + std::to_string(c.badIndex));
        store->data = makeHouses(1, 1, c.size);
        perm->currentLevelNo = 1;
        perm->currentQuestionIndex = c.badIndex;
        EXPECT_EQ(store->getCurrentQuestion(true).question, "X 1." + std::to_string(c.repaired));
        EXPECT_EQ(perm->currentQuestionIndex, c.repaired);
    }
    // With no question left there is no index to repair to, so even index 0 has to fail.
    store->data[1].clear();
    perm->currentQuestionIndex = 0;
    EXPECT_THROW(store->getCurrentQuestion(true), QuestionLookupError);
}

TEST_F(QuestionBaseTest, RandomModeInTwoQuestionHousesAlwaysTakesTheFirst) {
    store->data = makeHouses(1, 20, 2);
    store->data2 = makeHouses(21, 25, 2);
    perm->gameFinished = 1;
    std::set<int> houses;
    for (int i = 0; i < 200; ++i) {
        Question q = store->getCurrentQuestion(true);
        // The draw leaves out a house's last index, so two questions leave index 0 as the one
        // choice.
        EXPECT_EQ(store->randomIndex, 0);
        EXPECT_EQ(q.id, store->randomLevel * 100);
        houses.insert(store->randomLevel);
    }
    // Houses 1..25 are drawn; 26 never is (it is not even in the content here).
    EXPECT_EQ(*houses.begin(), 1);
    // If the 25 houses are equally likely, 200 draws miss a given one with a chance of
    // (24/25)^200, about 0.03 %.
    EXPECT_EQ(*houses.rbegin(), 25);
    auto lines = logLines();
    EXPECT_TRUE(anyLineStartsWith(lines, "randomLevel "));
    EXPECT_TRUE(anyLineStartsWith(lines, "randomIndex 0"));
}

TEST_F(QuestionBaseTest, RandomModeNeverDrawsTheLastQuestionOrHouseTwentySix) {
    store->data = makeHouses(1, 20, 4);
    store->data2 = makeHouses(21, 26, 4);
    perm->gameFinished = 1;
    std::set<int> indexes;
    for (int i = 0; i < 300; ++i) {
        store->getCurrentQuestion(true);
        indexes.insert(store->randomIndex);
        // House 26 is in the content this time, so its absence comes from the range of the draw.
        EXPECT_NE(store->randomLevel, 26);
    }
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2}));
}

TEST_F(QuestionBaseTest, RandomModeWithoutGenerateRepeatsTheLastDraw) {
    store->data = makeHouses(1, 20, 10);
    store->data2 = makeHouses(21, 25, 10);
    perm->gameFinished = 1;
    for (int round = 0; round < 5; ++round) {
        Question drawn = store->getCurrentQuestion(true);
        EXPECT_EQ(store->getCurrentQuestion(false), drawn);
        EXPECT_EQ(store->getCurrentQuestion(false), drawn);
    }
    // The position is not touched in random mode.
    EXPECT_EQ(perm->currentLevelNo, 1);
    EXPECT_EQ(perm->currentQuestionIndex, 0);
}

TEST_F(QuestionBaseTest, RandomModeBeforeAnyDrawFails) {
    store->data = makeHouses(1, 20, 10);
    perm->gameFinished = 1;
    // No draw has filled randomLevel and randomIndex yet, and the stored position is not used in
    // their place.
    EXPECT_THROW(store->getCurrentQuestion(false), QuestionLookupError);
}

}  // namespace
}  // namespace qm::test
