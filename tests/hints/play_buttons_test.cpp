// Leaving the play screen: its back button, the quit panel and the device's back key.
#include "hints_fixture.hpp"

namespace qm::test {
namespace {

class PlayButtonsTest : public HintsTest {
  protected:
    void startPlaying() {
        startMain();
        tap("@oldStartButton");
        advance(1.0);  // the letters pop in
        ASSERT_TRUE(onPlayScreen());
    }
    // Two canvases are checked, because a half-done switch could leave both showing.
    bool onPlayScreen() { return active("@letterAreaCanvas") && !active("@mainmenuAreaCanvas"); }
    bool onMainMenu() {
        return active("@mainmenuAreaCanvas") && !active("@letterAreaCanvas") &&
               !active("@menuAreaCanvas");
    }
    void backKey() {
        engine().keys().pressBack();
        settle();
    }
};

TEST_F(PlayButtonsTest, BackButtonLeavesAndThePlayerComesBack) {
    startPlaying();
    tap("@backButton");
    EXPECT_TRUE(onMainMenu());
    EXPECT_FALSE(active("@quitpanel"));  // the play screen's quit button asks nothing
    tap("@oldStartButton");
    EXPECT_TRUE(onPlayScreen());
    // The question shown after coming back must be the one the store holds as current.
    EXPECT_EQ(text("@questionText"), store->getCurrentQuestion(false).question);
}

TEST_F(PlayButtonsTest, BackKeyOnThePlayScreen) {
    // With no panel open the key leaves for the menu. An open quit panel is closed instead and
    // play goes on, while the two haneFinishArea panels swallow the key and stay open.
    struct {
        const char* open;  // a panel open when the key goes down, or ""
        bool leaves;
        bool panelStays;
    } cases[] = {{"", true, false},
                 {"quitpanel", false, false},
                 {"haneFinishArea", false, true},
                 {"haneFinishArea2", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        restart();
        startPlaying();
        // For the empty case this is a bare "@", which is never looked up.
        std::string panel = std::string("@") + c.open;
        if (*c.open) find(panel)->setActive(true);
        backKey();
        EXPECT_EQ(onMainMenu(), c.leaves);
        // Together with the check above: exactly one of the two screens shows.
        EXPECT_EQ(onPlayScreen(), !c.leaves);
        if (*c.open) {
            EXPECT_EQ(active(panel), c.panelStays);
        }
    }
}

TEST_F(PlayButtonsTest, QuitPanelButtons) {
    startPlaying();
    find("@quitpanel")->setActive(true);
    tap("@backToMenuNoButton");
    EXPECT_FALSE(active("@quitpanel"));
    EXPECT_TRUE(onPlayScreen());

    find("@quitpanel")->setActive(true);
    tap("@backToMenuYesButton");
    // activeSelf() reads the panel's own flag. active() would also be false if the panel were
    // merely hidden along with a parent, and it could then reappear with the play screen.
    EXPECT_FALSE(find("@quitpanel")->activeSelf());
    EXPECT_TRUE(onMainMenu());
}

TEST_F(PlayButtonsTest, BackKeyOnTheMainMenuNeverAsksToQuit) {
    startMain();
    backKey();
    EXPECT_TRUE(onMainMenu());
    EXPECT_FALSE(active("@quitpanelMain"));

    // Opened by hand, since the key does not open it; the key must still close it and go no
    // further.
    find("@quitpanelMain")->setActive(true);
    backKey();
    EXPECT_FALSE(active("@quitpanelMain"));
    EXPECT_TRUE(onMainMenu());

    // Open panels close first, and only them.
    find("@settings")->setActive(true);
    backKey();
    EXPECT_FALSE(active("@settings"));
    EXPECT_TRUE(onMainMenu());
}

TEST_F(PlayButtonsTest, PlayButtonsLogTheirPress) {
    startPlaying();
    tap("@shuffleButton");
    // The expected event name ends in _TR although startMain() stores "EN" by default.
    EXPECT_TRUE(logged("gp_shuffle_click_TR"));
    tap("@ipucubutton");
    settle();
    EXPECT_TRUE(logged("gp_bulb_click_TR"));
}

}  // namespace
}  // namespace qm::test
