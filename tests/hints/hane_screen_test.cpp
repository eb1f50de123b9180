// The house map: its cards around the player's house, where it scrolls, the arrows, and the
// way in from the main menu and back out.
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "game/level_manager.hpp"
#include "hints_fixture.hpp"
#include "lang/language_manager.hpp"

namespace qm::test {
namespace {

class HaneScreenTest : public HintsTest {
  protected:
    // The player stands at question `index` of `house` and opens the map from the main menu.
    void buildFor(int house, int index) {
        perm->currentLevelNo = house;
        perm->currentQuestionIndex = index;
        call("GameButtonsManager.haneScreen");  // the old cards leave the tree in this frame
    }
    std::vector<SceneObject*> cards() {
        std::vector<SceneObject*> out;
        for (const auto& c : gm->haneContainer->children())
            if (!c->isDestroyed()) out.push_back(c.get());
        return out;
    }
    std::string cardText(SceneObject* card, const char* child) {
        return card->findChild(child)->getComponent<Label>()->text();
    }
    ScrollView* scroll() { return find("@haneScroll")->getComponent<ScrollView>(); }
    float position() { return scroll()->horizontalNormalizedPosition(); }
};

TEST_F(HaneScreenTest, CardsAroundThePlayersHouse) {
    startMain();
    struct {
        int house;
        int firstCard, lastCard;
        float scrollTo;
    } cases[] = {
        {1, 1, 6, 0.f}, {10, 1, 15, 9.f / 14.f}, {17, 1, 20, 16.f / 19.f}, {23, 21, 26, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.house);
        buildFor(c.house, 2);
        std::vector<SceneObject*> row = cards();
        ASSERT_EQ(row.size(), static_cast<size_t>(c.lastCard - c.firstCard + 1));
        int done = 0, dashes = 0;
        for (int k = c.firstCard; k <= c.lastCard; ++k) {
            SCOPED_TRACE(k);
            SceneObject* card = row[static_cast<size_t>(k - c.firstCard)];
            EXPECT_TRUE(card->activeSelf());
            const std::string count = std::to_string(store->getQuestionCount(k));
            EXPECT_EQ(cardText(card, "bulmacaval"), count);
            EXPECT_EQ(cardText(card, "bulmacatext"), "WORDS");
            const std::string name = gm->get<LevelManager>().haneName(k);
            EXPECT_EQ(cardText(card, "hanename"), k <= 20 ? LanguageManager::getHanesi(name)
                                                          : LanguageManager::getKutuphanesi(name));
            EXPECT_EQ(card->findChild("lock")->activeSelf(), k > c.house);
            const std::string want = k == c.house  ? "3/" + count
                                     : k < c.house ? count + "/" + count
                                     : k <= 20     ? "0/" + count
                                                   : "-/-";
            EXPECT_EQ(cardText(card, "done"), want);
            done += k < c.house;
            dashes += want == "-/-";
            const auto& pictures = k <= 20 ? gm->haneImgs : gm->haneImgs2;
            EXPECT_EQ(card->findChild("bulmacaimg")->getComponent<Image>()->sprite(),
                      pictures[static_cast<size_t>(k <= 20 ? k - 1 : k - 21)]);
        }
        if (c.house == 23) {
            EXPECT_EQ(done, 2);
            EXPECT_EQ(dashes, 3);
        }
        // The strip starts at the left end and moves to the house a moment later.
        EXPECT_NEAR(position(), 0.f, 1e-4);
        advance(0.05);
        EXPECT_NEAR(position(), 0.f, 1e-4);
        advance(0.06);
        EXPECT_NEAR(position(), c.scrollTo, 1e-3);
    }
}

TEST_F(HaneScreenTest, QuickRebuildsScrollOnce) {
    startMain();
    buildFor(10, 0);
    advance(0.05);
    buildFor(10, 0);
    advance(0.2);
    EXPECT_NEAR(position(), 9.f / 14.f, 1e-3);
}

TEST_F(HaneScreenTest, ArrowsSnapToACardThenMoveOne) {
    startMain();
    struct {
        int house;
        float from;
        bool right;
        float to;
    } cases[] = {
        {23, 0.31f, true, 0.5f},
        {23, 0.31f, false, 0.f},  // a little past a card snaps back
        {23, 0.24f, true, 0.5f},
        {23, 0.24f, false, 0.f},  // within 0.02 before it counts
        {23, 0.f, false, 0.f},
        {23, 0.75f, true, 1.f},  // the view keeps the ends
        {10, 3.f / 14.f + 0.01f, true, 4.f / 14.f},
        {10, 3.f / 14.f - 0.01f, false, 2.f / 14.f},
        {1, 0.f, true, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.house) + " from " + std::to_string(c.from));
        buildFor(c.house, 0);
        advance(0.2);
        scroll()->setHorizontalNormalizedPosition(c.from);
        tap(c.right ? "@haneRightButton" : "@haneLeftButton");
        EXPECT_NEAR(position(), c.to, 1e-3);
    }
}

TEST_F(HaneScreenTest, MapOpensFromTheMenuAndGoesBack) {
    startMain();
    EXPECT_FALSE(active("@haneScreen"));
    perm->currentLevelNo = 3;
    tap("@haneScreenButton");
    EXPECT_TRUE(active("@haneScreen"));
    EXPECT_FALSE(active("@mainmenuAreaCanvas/main"));
    EXPECT_EQ(cards().size(), 8u);  // rebuilt for the house the player is in now

    tap("@haneCloseButton");
    EXPECT_FALSE(active("@haneScreen"));
    EXPECT_TRUE(active("@mainmenuAreaCanvas/main"));

    // The back key leaves the map the same way.
    call("GameButtonsManager.haneScreen");
    engine().keys().pressBack();
    settle();
    EXPECT_FALSE(active("@haneScreen"));
    EXPECT_TRUE(active("@mainmenuAreaCanvas/main"));
    EXPECT_TRUE(active("@mainmenuAreaCanvas"));
}

TEST_F(HaneScreenTest, HouseOutsideTheContentLeavesTheMapEmpty) {
    startMain();
    Log::takeLines();
    buildFor(99, 0);
    EXPECT_TRUE(cards().empty());
    auto lines = Log::takeLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("house 99 is not in the content") != std::string::npos;
    }));
    advance(0.2);
    tap("@haneRightButton");  // arrows on an empty map do nothing harmful
    EXPECT_EQ(perm->currentLevelNo, 99);
}

}  // namespace
}  // namespace qm::test
