// Sharing: the texts per language, the game's share sheet with the clipboard and the web share
// pages, and the ask-a-friend share of the clue on screen.
#include <set>

#include "engine/ui/label.hpp"
#include "menus/menu_fixture.hpp"
#include "services/outside_links.hpp"
#include "services/social_share_manager.hpp"

namespace qm::test {
namespace {

using Share = SocialShareManager;

TEST(ShareTexts, LanguageFollowsTheStoredCodeAndTheScene) {
    // In MainDU a stored ES keeps its own language, while RU and TR give way to Dutch. In Main a
    // stored DU, an empty code and the unlisted FR all end up as Turkish.
    struct {
        const char* stored;
        const char* scene;
        const char* language;
    } cases[] = {
        {"EN", "Main", "EN"},   {"ES", "MainDU", "ES"}, {"DE", "Main", "DE"},
        {"RU", "Main", "RU"},   {"RU", "MainDU", "DU"}, {"DU", "MainDU", "DU"},
        {"TR", "MainDU", "DU"}, {"DU", "Main", "TR"},   {"", "Main", "TR"},
        {"FR", "Main", "TR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Share::shareLanguage(c.stored, c.scene), c.language)
            << c.stored << " in " << c.scene;
}

TEST(ShareTexts, RecommendationAndClueCarryTheStoreLink) {
    // The full text is compared, including the space before the line break, so a change of wording
    // has to be made here too.
    EXPECT_EQ(Share::recommendationText("EN", "https://s.test/q"),
              "Have you tried Quillmere? A new generation word game that is both relaxing and "
              "educational! \nhttps://s.test/q");
    EXPECT_EQ(Share::recommendationText("TR", "L"),
              "Zorvella'yi denedin mi? Hem rahatlatıcı hem öğretici yeni nesil kelime oyunu! \nL");
    // Quotes inside the clue stay as they are between the two added ones.
    EXPECT_EQ(Share::clueText("EN", "Say \"hi\"", "L"),
              "I got stuck on this question while playing Quillmere. Do you know the answer? "
              "\n\n\"Say \"hi\"\"\n\nDownload now for more puzzles:\nL");
    // The Russian text has no colon before the link where the English one does, so the punctuation
    // belongs to each language and not to a shared frame.
    EXPECT_EQ(Share::clueText("RU", "Кот", "L"),
              "Я застрял на этом, играя в Quillmere. Ты знаешь ответ? \n\n\"Кот\"\n\nЗагрузите "
              "сейчас, чтобы получить больше головоломок\nL");
    // Every language has its own wording, Dutch included.
    std::set<std::string> seen;
    // Both texts of a language are joined into one string. A language that borrowed another's
    // wording for both would repeat a string, and the set would hold five instead of six.
    for (const char* lang : {"TR", "EN", "ES", "DE", "RU", "DU"})
        seen.insert(Share::recommendationText(lang, "") + Share::clueText(lang, "x", ""));
    EXPECT_EQ(seen.size(), 6u);
}

// Escaping works byte by byte on UTF-8: ç is the two bytes C3 and A7 and becomes %C3%A7. A space
// becomes %20 and not a plus, and a line break keeps its leading zero as %0A.
TEST(ShareTexts, EscapingKeepsOnlyUnreservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"ç?", "%C3%A7%3F"},
        {"~-._AZaz09", "~-._AZaz09"},
        {"&=#\n\"", "%26%3D%23%0A%22"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(OutsideLinks::escape(in), out) << in;
}

class ShareSheetTest : public MenuTest {
  protected:
    // The sheet's text object has to exist in the scene; only a missing Label on it is tolerated,
    // and that gives an empty string.
    std::string sheetText() {
        auto* l = find("@shareSheetText")->getComponent<Label>();
        return l ? l->text() : std::string();
    }
};

TEST_F(ShareSheetTest, MainMenuShareCopiesAndHandsTheTextToAService) {
    // Telegram gets a pattern whose {text} is replaced by the escaped text, while WhatsApp is left
    // unset and so must use its default address.
    writeSettings(R"({"storePageUrl": "https://store.test/quillmere",
                      "shareTelegramUrl": "https://tg.test/share?text={text}"})");
    startMain("DE");
    tap("@mainShareButton");
    EXPECT_TRUE(logged("share_main"));
    advance(0.5);
    ASSERT_TRUE(active("@shareSheet"));
    // The wording is checked in the ShareTexts tests. Here it only matters that the sheet, the
    // clipboard and each service carry the same text.
    const std::string expected = Share::recommendationText("DE", "https://store.test/quillmere");
    EXPECT_EQ(sheetText(), expected);
    EXPECT_EQ(text("@shareSheet/box/shareTitle"), "TEILEN");

    tap("@copyButton");
    EXPECT_EQ(Device::clipboardText(), expected);
    EXPECT_TRUE(active("@shareCopied"));
    advance(2.1);  // the note goes by itself; the sheet stays for another choice
    EXPECT_FALSE(active("@shareCopied"));
    EXPECT_TRUE(active("@shareSheet"));

    struct {
        const char* button;
        std::string url;
    } cases[] = {
        {"@whatsappButton", "https://wa.me/?text=" + OutsideLinks::escape(expected)},
        {"@telegramButton", "https://tg.test/share?text=" + OutsideLinks::escape(expected)},
        {"@emailButton", "mailto:?subject=Quillmere&body=" + OutsideLinks::escape(expected)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Choosing a service closes the sheet, so it is opened again for the next row. The first
        // row finds it still open, because copying leaves it there.
        if (!active("@shareSheet")) {
            tap("@mainShareButton");
            advance(0.5);
        }
        tap(c.button);
        EXPECT_EQ(Device::lastOpenedUrl(), c.url);
        EXPECT_FALSE(active("@shareSheet"));
    }
}

TEST_F(ShareSheetTest, AskAFriendSharesTheClueOnScreen) {
    writeSettings(R"({"storePageUrl": "https://store.test/q"})");
    startMain("EN");
    tap("@oldStartButton");
    advance(1.0);
    gm->showAskFriendInfoBox();
    advance(0.5);
    // Drops what was logged on the way to the play screen, so the exact comparison below sees only
    // the share itself.
    analytics->events.clear();
    tap("@sorButton");
    advance(0.5);
    EXPECT_EQ(analytics->names(), std::vector<std::string>{"share_game"});
    EXPECT_FALSE(active("@askFriendInfoBox"));
    ASSERT_TRUE(active("@shareSheet"));
    const std::string clue = store->getCurrentQuestion(false).question;
    EXPECT_EQ(sheetText(), Share::clueText("EN", clue, "https://store.test/q"));
    // Ties the stored clue to the one on screen; without this the sheet could match a question the
    // player is not looking at.
    EXPECT_EQ(text("@questionText"), clue);
    tap("@copyButton");
    // The clipboard must hold the whole message with its intro and store link, not just the clue.
    EXPECT_EQ(Device::clipboardText(), sheetText());
    // The back key closes the sheet and stays on the play screen.
    backKey();
    EXPECT_FALSE(active("@shareSheet"));
    EXPECT_TRUE(active("@letterAreaCanvas"));
}

}  // namespace
}  // namespace qm::test
