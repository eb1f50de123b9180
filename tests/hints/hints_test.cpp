// Hints bought with diamonds on the play screen, and the diamond counters.
#include <set>
#include <vector>

#include "engine/text/utf8.hpp"
#include "engine/ui/image.hpp"
#include "game/diamond_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "game/level_manager.hpp"
#include "hints_fixture.hpp"

namespace qm::test {
namespace {

// Splits UTF-8 text into its characters, one string each, so that a box's label can be compared
// with its letter. utf8::next() moves pos past one whole character: "Gün" is four bytes but gives
// three entries, the second two bytes long.
std::vector<std::string> letters(const std::string& word) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < word.size()) {
        size_t start = pos;
        utf8::next(word, pos);
        out.push_back(word.substr(start, pos - start));
    }
    return out;
}

class HintTest : public HintsTest {
  protected:
    // Puts a question whose answer has n letters on the play screen; returns its answer.
    std::string playQuestionOfLength(size_t n) {
        for (int house = 1; house <= 20; ++house) {
            const auto& list = store->house(house);
            for (size_t i = 0; i < list.size(); ++i) {
                if (utf8::length(list[i].answer) != n) continue;
                // The house number and the position in its list together name the question; both
                // must be set before the play screen is built from them.
                perm->currentLevelNo = house;
                perm->currentQuestionIndex = static_cast<int>(i);
                // From the main menu the way in is the start button. When the play screen is
                // already up, the level is rebuilt in place instead.
                if (!active("@gameAreaCanvas")) {
                    tap("@oldStartButton");
                } else {
                    gm->initLevel();
                    gm->get<LevelManager>().setAnswerBoxAreaDefault();
                }
                advance(1.0);  // the letters pop in
                return list[i].answer;
            }
        }
        // Non-fatal: the test is marked as failed but goes on with an empty answer.
        ADD_FAILURE() << "no answer of " << n << " letters in houses 1-20";
        return {};
    }

    // Asked anew at each use, so that it is the row of the question now shown and not of an
    // earlier one.
    SceneObject* row() { return gm->get<LevelManager>().currentAnswerArea; }

    // Positions of the boxes in the hinted look.
    std::vector<size_t> redBoxes() {
        std::vector<size_t> out;
        for (size_t i = 0; i < row()->childCount(); ++i)
            if (row()->child(i)->getComponent<Image>()->color() == Color::rgb(255, 0, 0))
                out.push_back(i);
        return out;
    }
    std::string boxLetter(size_t i) {
        return row()->child(i)->child(0)->getComponent<Label>()->text();
    }

    void pressHint() {
        tap("@ipucubutton");
        settle();
    }
};

TEST_F(HintTest, HintNeedsTheFullPrice) {
    struct {
        int balance;
        bool given;
        int after;
    } cases[] = {{50, true, 0}, {49, false, 49}, {51, true, 1}};
    // The price is 50, so the cases sit on it and one to each side: 50 leaves 0, 49 is refused and
    // stays 49, 51 leaves 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        restart();
        // Stored before startMain(), so that the start-up picks up this balance.
        engine().prefs().setInt("diamonds", c.balance);
        startMain();
        playQuestionOfLength(5);
        ASSERT_EQ(perm->diamondIpucuCost, 50);
        tap("@ipucubutton");
        settle();
        EXPECT_EQ(redBoxes().size(), c.given ? 1u : 0u);
        EXPECT_EQ(perm->diamonds, c.after);
        EXPECT_EQ(engine().prefs().getInt("diamonds"), c.after);
        EXPECT_EQ(text("@gameDiamondBar"), std::to_string(c.after));
        EXPECT_EQ(text("@mainDiamondBar"), std::to_string(c.after));
        EXPECT_TRUE(logged("gp_bulb_click_TR"));  // the press is logged either way
        // A refusal points at the balance: the play screen's counter pulses.
        advance(0.1);
        EXPECT_NEAR(find("@gameDiamondBar")->scale().x, c.given ? 1.f : 1.2f, 0.01f);
    }
}

TEST_F(HintTest, EveryLetterOnceThenHintsAreFree) {
    startMain();
    for (size_t n = 4; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const std::string answer = playQuestionOfLength(n);
        const std::vector<std::string> want = letters(answer);
        // Seven hints cost 350 at most, so 1000 never runs short and an unpaid press below can't
        // be blamed on the balance.
        perm->diamonds = 1000;
        std::set<size_t> seen;
        for (size_t k = 1; k <= n; ++k) {
            pressHint();
            std::vector<size_t> red = redBoxes();
            ASSERT_EQ(red.size(), k) << "each hint reveals exactly one new box";
            for (size_t p : red) {
                // Compared by position, since the test assumes no order in which hints open the
                // boxes.
                EXPECT_EQ(boxLetter(p), want[p]);
                seen.insert(p);
            }
            EXPECT_EQ(perm->diamonds, 1000 - 50 * static_cast<int>(k));
        }
        EXPECT_EQ(seen.size(), n);
        // Nothing is left to reveal: no change and no charge.
        pressHint();
        // With four letters the balance is 1000 - 200 = 800 before the extra press and must still
        // be 800 after it.
        EXPECT_EQ(redBoxes().size(), n);
        EXPECT_EQ(perm->diamonds, 1000 - 50 * static_cast<int>(n));
    }
}

TEST_F(HintTest, ANewQuestionOffersEveryPositionAgain) {
    startMain();
    playQuestionOfLength(6);
    perm->diamonds = 1000;
    pressHint();
    pressHint();
    // The list holds the positions still hidden, not those given: six letters less two hints
    // leaves four.
    EXPECT_EQ(gm->get<IpucuManager>().usedIpucuIndex.size(), 4u);
    playQuestionOfLength(4);
    // Refilled from the new answer's length; positions 4 and 5 of the longer word must not remain.
    EXPECT_EQ(gm->get<IpucuManager>().usedIpucuIndex, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(redBoxes().empty());
}

TEST_F(HintTest, HintIgnoredWhileARightAnswerIsShown) {
    startMain();
    playQuestionOfLength(5);
    perm->diamonds = 300;
    gm->setActionAllowed(false);
    pressHint();
    EXPECT_TRUE(redBoxes().empty());
    EXPECT_EQ(perm->diamonds, 300);
    // The ignored press must not use up a position either, or that letter could no longer be
    // hinted.
    EXPECT_EQ(gm->get<IpucuManager>().usedIpucuIndex.size(), 5u);
    gm->setActionAllowed(true);
    pressHint();
    EXPECT_EQ(redBoxes().size(), 1u);
}

TEST_F(HintTest, CountersShowTheStoredBalance) {
    engine().prefs().setInt("diamonds", 777);
    startMain();
    EXPECT_EQ(text("@gameDiamondBar"), "777");
    EXPECT_EQ(text("@mainDiamondBar"), "777");

    DiamondManager* dm = gm->find<DiamondManager>();
    // One call updates the balance, both labels and the stored value: 777 + 25 = 802.
    dm->increaseDiamond(25);
    advance(0.1);
    EXPECT_NEAR(find("@gameDiamondBar")->scale().x, 1.2f, 0.01f);  // a reward pulses the counter
    EXPECT_EQ(text("@gameDiamondBar"), "802");
    EXPECT_EQ(text("@mainDiamondBar"), "802");
    EXPECT_EQ(engine().prefs().getInt("diamonds"), 802);
    dm->decreaseDiamond(800);
    EXPECT_EQ(text("@mainDiamondBar"), "2");
    EXPECT_EQ(engine().prefs().getInt("diamonds"), 2);

    // A charge above the balance never drives it below zero.
    Log::takeLines();
    // 2 is less than 3, so the whole charge is refused; nothing is taken in part.
    dm->decreaseDiamond(3);
    EXPECT_EQ(perm->diamonds, 2);
    EXPECT_EQ(engine().prefs().getInt("diamonds"), 2);
    auto lines = Log::takeLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("is refused") != std::string::npos;
    }));

    // The balance of 2 has to come back from the prefs, which the restart keeps.
    restart();
    startMain();
    EXPECT_EQ(text("@mainDiamondBar"), "2");
}

}  // namespace
}  // namespace qm::test
