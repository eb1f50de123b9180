// A card of the info depot shared straight to the messaging app: its event, its text and
// address, one share at a time, nothing without the app.
#include "engine/device/device.hpp"
#include "engine/ui/label.hpp"
#include "menus/menu_fixture.hpp"
#include "services/outside_links.hpp"
#include "services/share_manager.hpp"

namespace qm::test {
namespace {

// The menus' fixture for its settings folder and its address opener; the scene is a card.
class CardShareTest : public MenuTest {
  protected:
    // A card as the info depot draws it, with the share and photo-page buttons.
    void loadCard(const std::string& dateText, const std::string& package = "com.whatsapp") {
        auto label = [](const char* name, const std::string& text) {
            return R"({"name": ")" + std::string(name) +
                   R"(", "size": [200, 30], "components": [{"type": "Label", "text": ")" + text +
                   R"("}]})";
        };
        auto button = [](const char* name, int x) {
            return R"({"name": ")" + std::string(name) + R"(", "position": [)" + std::to_string(x) +
                   R"(, 100], "size": [60, 60], "components": [{"type": "Image",
                      "color": "#ffffff"}, {"type": "Button"}]})";
        };
        loadSceneJson(R"({"name": "T", "root": {"name": "T", "children": [{"name": "card",
            "size": [400, 300], "components": [{"type": "ShareManager", "packageName": ")" +
                      package + R"(", "shareButton": "card/share", "instaButton": "card/insta",
                "title": "card/title", "body": "card/body", "date": "card/date"}],
            "children": [)" +
                      label("title", "Did you know") + "," +
                      label("body", "Owls can turn their heads far.") + "," +
                      label("date", dateText) + "," + button("share", -80) + "," +
                      button("insta", 80) + "]}]}}");
        settle();
    }
    std::vector<std::string> events() const { return analytics->names(); }
};

TEST_F(CardShareTest, TheCardGoesToTheMessagingAppWithItsDateAsTheEvent) {
    writeSettings(R"({"storePageUrl": "https://s.test/q"})");
    loadCard("12 Mart 2024");
    tap("card/share");
    EXPECT_EQ(events(), std::vector<std::string>{"wp_share_12_Mart_2024"});
    EXPECT_EQ(Device::lastOpenedUrl(),
              "https://wa.me/?text=" +
                  OutsideLinks::escape("Did you know\n\nOwls can turn their heads far."
                                       "\n\nDaha çok ilginç bilgi ve bulmaca oyunu için: "
                                       "https://s.test/q"));
    // A second tap while the first share is under way shares nothing. A browser that did not
    // take the window's focus frees the card after a moment...
    tap("card/share");
    EXPECT_EQ(events().size(), 1u);
    advance(2.1);
    tap("card/share");
    EXPECT_EQ(events().size(), 2u);
    // ...one that did keeps it until the player is back in the game.
    engine().windowAway();
    advance(10);
    tap("card/share");
    EXPECT_EQ(events().size(), 2u);
    engine().windowBack();
    settle();
    tap("card/share");
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(CardShareTest, WithoutTheAppTheButtonDoesNothing) {
    struct {
        const char* settings;
        const char* package;
    } cases[] = {
        {R"({"shareWhatsAppUrl": ""})", "com.whatsapp"},
        {R"j({"shareWhatsAppUrl": "javascript:alert(1)"})j", "com.whatsapp"},
        {"{}", "com.example.unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings + std::string(" ") + c.package);
        writeSettings(c.settings);
        Device::setUrlOpener("true");
        const std::string before = Device::lastOpenedUrl();
        loadCard("1 Ocak", c.package);
        tap("card/share");
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(Device::lastOpenedUrl(), before);
    }
}

TEST_F(CardShareTest, ThePhotoButtonOpensTheAccountPageAndTelegramHasItsOwnPage) {
    writeSettings(R"({"instagramPageUrl": "https://photos.test/quillmere",
                      "shareTelegramUrl": "https://tg.test/share?text={text}"})");
    loadCard("5 May", "org.telegram.messenger");
    tap("card/insta");
    EXPECT_EQ(Device::lastOpenedUrl(), "https://photos.test/quillmere");
    EXPECT_TRUE(events().empty());
    tap("card/share");
    EXPECT_EQ(Device::lastOpenedUrl().rfind("https://tg.test/share?text=Did%20you%20know", 0), 0u)
        << Device::lastOpenedUrl();
    EXPECT_EQ(events(), std::vector<std::string>{"wp_share_5_May"});
}

}  // namespace
}  // namespace qm::test
