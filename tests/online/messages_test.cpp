// The inbox, the info depot and the contact form against the real server, and against a small
// server of the test's own for the answers the real one never gives.
#include <httplib.h>

#include <mutex>
#include <thread>

#include "engine/device/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "lang/language_manager.hpp"
#include "net/message_network.hpp"
#include "online/online_fixture.hpp"
#include "services/outside_links.hpp"
#include "ui/bilgi_deposu_manager.hpp"
#include "ui/inbox_manager.hpp"

namespace qm::test {

namespace {

// Answers every POST with what the test says, and keeps the bodies it was sent by path.
class OddPostServer {
  public:
    // The port is bound here and the thread only listens on it afterwards, so port() is valid as
    // soon as the constructor returns. The handler is registered before listening starts, so no
    // request can arrive without one.
    OddPostServer() {
        // One request per connection, so no client connection stays open idle between requests.
        http_.set_keep_alive_max_count(1);
        port_ = http_.bind_to_any_port("127.0.0.1");
        // The pattern matches every path, and the handler runs on the server's threads, not on the
        // test's.
        http_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            bodies_.emplace_back(req.path, req.body);
            res.status = status;
            res.set_content(body, "application/json");
        });
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    // stop() makes the listening call return and so lets the thread end. Joining first would wait
    // forever, and destroying the thread object unjoined would end the program.
    ~OddPostServer() {
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    // Copies the bodies sent to exactly this path, in order of arrival. The copy is made under the
    // lock, so the caller can read it while further requests come in.
    std::vector<std::string> bodies(const std::string& path) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [p, b] : bodies_)
            if (p == path) out.push_back(b);
        return out;
    }
    std::vector<std::string> inboxRequests() { return bodies("/api/binteraction/get/inbox"); }
    std::vector<std::string> comments() { return bodies("/api/buser/comment"); }
    // Status and body are looked up at each request, so a test can change the answer without
    // starting another server.
    int status = 200;
    std::string body;

  private:
    httplib::Server http_;
    std::thread thread_;
    std::mutex mutex_;
    // Pairs of path and body. The handler appends from a server thread while tests read, hence the
    // mutex around both.
    std::vector<std::pair<std::string, std::string>> bodies_;
    int port_ = 0;
};

// Ends in a slash because the helpers append the rest of the path to it.
constexpr const char* kForm = "@bizeYazinPanel/Image/bizeyazinarea/";

// Combines three views of the messages: post() writes as the operator through the server's command
// line, cards() and badge() read what the player sees, and the remaining helpers fill in, send and
// read the contact form. Tests that need odd answers point the game at an OddPostServer in place
// of the real one.
class MessagesTest : public OnlineTest {
  protected:
    void post(bool depot, const std::string& subject, const std::string& message) {
        std::vector<std::string> args{depot ? "depot" : "inbox", "post"};
        // Only the inbox command is given an addressee; an entry for the depot is posted without
        // one.
        if (!depot) args.push_back("--everyone");
        for (const std::string& a : {std::string("--subject"), subject, std::string("--message"),
                                     message, std::string("--date"), std::string("23.12.2026")})
            args.push_back(a);
        ASSERT_EQ(server_->command(args).exitCode, 0);
    }
    // The titles of the cards on a screen, top to bottom.
    std::vector<std::string> cards(const std::string& container) {
        std::vector<std::string> titles;
        SceneObject* c = find("@" + container);
        // A missing container gives the same empty result as a container without cards.
        if (!c) return titles;
        for (const auto& card : c->children())
            if (!card->isDestroyed() && card->activeSelf())
                if (auto* l = card->findPath("toppanel/title")->getComponent<Label>())
                    titles.push_back(l->text());
        return titles;
    }
    // The badge's number, or "" while it is hidden.
    std::string badge(const std::string& name) {
        return active("@" + name) ? text("@" + name + "/Text") : "";
    }
    void type(const std::string& field, const std::string& value) {
        SceneObject* o = find(std::string(kForm) + "inputarea/" + field);
        ASSERT_NE(o, nullptr) << field;
        o->getComponent<InputField>()->setText(value);
    }
    std::string typed(const std::string& field) {
        SceneObject* o = find(std::string(kForm) + "inputarea/" + field);
        // The marker keeps a field that is not there from passing for one that is empty.
        return o ? o->getComponent<InputField>()->text() : "<missing>";
    }
    std::string alert() { return text(std::string(kForm) + "alert"); }
    Color alertColour() {
        return find(std::string(kForm) + "alert")->getComponent<Label>()->color();
    }
    bool covered() { return active(std::string(kForm) + "disabled"); }
    // Opens the form only if it is closed, so a test can send again from a form left open. The
    // e-mail is typed only while its field is shown; with a stored address the field is hidden and
    // the argument goes unused. Afterwards the answer is given two rounds of settling to arrive
    // and be shown.
    void send(const std::string& email, const std::string& message) {
        if (!active("@bizeYazinPanel")) call("GameButtonsManager.openBizeYazinPanel");
        if (active(std::string(kForm) + "inputarea/emailfield")) type("emailfield", email);
        type("bodyfield", message);
        call("GameButtonsManager.bizeYazinAction");
        settle();
        settle();
    }
};

}  // namespace

TEST_F(MessagesTest, ListsFillFromTheServerAndUnreadSurvivesARestart) {
    post(false, "Welcome", "Glad you are here.");
    post(true, "Did you know", "Houses grow harder as you climb.");
    pointAtServer();
    startMain("EN");
    settle();
    EXPECT_EQ(cards("inboxContainer"), std::vector<std::string>{"Welcome"});
    EXPECT_EQ(cards("bilgiContainer"), std::vector<std::string>{"Did you know"});
    // The first list ever received tells nothing new.
    EXPECT_EQ(badge("inboxBadge"), "");
    EXPECT_EQ(badge("bilgiBadge"), "");
    // The text itself has to be in Prefs, because the restart further down shows the lists with no
    // server to ask.
    EXPECT_NE(engine().prefs().getString("inboxData").find("Glad you are here."),
              std::string::npos);

    // The operator posts; the next main menu brings them, newest first, with the count.
    post(false, "New houses", "Six library houses.");
    post(false, "Weekend", "Double diamonds.");
    post(true, "Hints", "A hint shows one letter.");
    gm->mainMenu();
    settle();
    settle();
    EXPECT_EQ(cards("inboxContainer"),
              (std::vector<std::string>{"Weekend", "New houses", "Welcome"}));
    // "New houses" and "Weekend" came after "Welcome", the newest item of the first list, so two
    // are unread; the depot gained one.
    EXPECT_EQ(badge("inboxBadge"), "2");
    EXPECT_EQ(badge("bilgiBadge"), "1");

    // Next launch without the server: the stored lists show at once, still unread.
    restart();
    pointAt(OfflineServer::port(), OfflineServer::port());
    startMain("EN");
    EXPECT_EQ(cards("inboxContainer").size(), 3u);
    EXPECT_EQ(badge("inboxBadge"), "2");
    EXPECT_EQ(badge("bilgiBadge"), "1");
    // The long text of a card is read whole: the card grows with it.
    EXPECT_GT(find("@inboxContainer")->child(1)->size().y, 100.f);

    // Opening the inbox reads it; the depot stays unread until its own screen opens.
    tap("@messageButton");
    EXPECT_TRUE(active("@inboxScreen"));
    EXPECT_EQ(badge("inboxBadge"), "");
    backKey();
    EXPECT_TRUE(onMainMenu());
    EXPECT_FALSE(active("@inboxScreen"));
    restart();
    pointAt(OfflineServer::port(), OfflineServer::port());
    startMain("EN");
    // Still no badge after a restart without a server, so opening the screen stored the seen mark
    // and did not merely hide the number. The depot's badge is back, as the two marks are kept
    // apart.
    EXPECT_EQ(badge("inboxBadge"), "");
    EXPECT_EQ(badge("bilgiBadge"), "1");
    tap("@bilgiDeposuButton");
    EXPECT_TRUE(active("@bilgiDeposuScreen"));
    EXPECT_EQ(badge("bilgiBadge"), "");
}

TEST_F(MessagesTest, EachDepotCardSharesItsOwnText) {
    // Links are handed to the command "true", which does nothing and succeeds, so no browser opens
    // while the address can still be read back.
    Device::setUrlOpener("true");
    post(true, "Owls", "Owls can turn their heads far.");
    post(true, "Bees", "Bees dance to show the way.");
    pointAtServer();
    startMain("EN");
    settle();
    tap("@bilgiDeposuButton");
    ASSERT_EQ(cards("bilgiContainer"), (std::vector<std::string>{"Bees", "Owls"}));
    // The older card, below the newer one: its own button sends its own title and text.
    SceneObject* owls = find("@bilgiContainer")->child(1);
    ASSERT_NE(owls->findPath("toppanel/shareButton"), nullptr);
    tap(owls->path() + "/toppanel/shareButton");
    const std::string opened = Device::lastOpenedUrl();
    Device::setUrlOpener("");
    // The shared text is the title, a blank line and the message, escaped for use in an address.
    EXPECT_NE(opened.find(OutsideLinks::escape("Owls\n\nOwls can turn their heads far.")),
              std::string::npos)
        << opened;
    EXPECT_EQ(opened.find("Bees"), std::string::npos) << opened;
    // The inbox's cards are letters to the player, not shared.
    EXPECT_EQ(find("@inboxCard")->findPath("toppanel/shareButton"), nullptr);
}

// A list is replaced only if the HTTP status is 200, the record inside says 200 as well, the
// result code is 1000 and there are items. Each case breaks one of these or the JSON itself.
TEST_F(MessagesTest, AnswersOtherThanSuccessLeaveTheStoredLists) {
    const std::string stored =
        R"({"httpStatus":200,"resultCode":1000,"inboxItems":[{"id":7,"date":"1.1.2026","subject":"Kept","message":"m"}],"bilgiItems":[{"id":3,"date":"","subject":"Kept too","message":"m"}]})";
    // The truncated answer stops after 60 characters, inside the first inbox item. The two
    // refusing records carry an item titled "No", which would show up on the screen if the list
    // were read without checking the codes.
    struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"status 500", 500, R"({"httpStatus":500,"resultCode":900})"},
        {"not JSON", 200, "<html>busy</html>"},
        {"truncated", 200, stored.substr(0, 60)},
        {"a record saying 500", 200,
         R"({"httpStatus":500,"resultCode":1000,"inboxItems":[{"id":9,"subject":"No"}]})"},
        {"refused", 200,
         R"({"httpStatus":200,"resultCode":1002,"inboxItems":[{"id":9,"subject":"No"}]})"},
        {"empty lists", 200,
         R"({"httpStatus":200,"resultCode":1000,"inboxItems":[],"bilgiItems":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddPostServer odd;
        odd.body = stored;
        pointAt(odd.port(), odd.port());
        restart();
        startMain("EN");
        settle();
        // The good list must be in place first, or the later checks would have nothing to protect.
        ASSERT_EQ(cards("inboxContainer"), std::vector<std::string>{"Kept"});
        const std::string before = engine().prefs().getString("inboxData");
        odd.status = c.status;
        odd.body = c.body;
        gm->mainMenu();
        settle();
        settle();
        EXPECT_EQ(cards("inboxContainer"), std::vector<std::string>{"Kept"});
        EXPECT_EQ(cards("bilgiContainer"), std::vector<std::string>{"Kept too"});
        // Compared as a whole string, so even rewriting the same items in another form would be
        // noticed.
        EXPECT_EQ(engine().prefs().getString("inboxData"), before);
        EXPECT_TRUE(onMainMenu());
        // A player without an account asks as nobody; both lists ask on every main menu.
        auto bodies = odd.inboxRequests();
        // Two lists, each asked for at the launch and again by mainMenu(), make four. A retry
        // after the bad answer would raise the count.
        ASSERT_EQ(bodies.size(), 4u);
        for (const std::string& b : bodies) {
            EXPECT_NE(b.find(R"("email":"nomail")"), std::string::npos) << b;
            EXPECT_NE(b.find(R"("password":"nopassword")"), std::string::npos) << b;
        }
        // Clears the stored lists, so the next case has to get "Kept" from its own server and
        // cannot pass on what this one left.
        engine().prefs().deleteAll();
    }
}

TEST_F(MessagesTest, NewItemsCountAgainstWhatWasSeenNotAgainstTheOrder) {
    // With no server answering, the lists handed in below are the only ones the inbox receives.
    pointAt(OfflineServer::port(), OfflineServer::port());
    startMain("EN");
    InboxManager* inbox = &gm->get<InboxManager>();
    ASSERT_NE(inbox, nullptr);
    // Builds items whose title carries the id, so the cards on the screen can be told apart.
    auto items = [](std::initializer_list<int> ids) {
        std::vector<InboxItem> out;
        for (int id : ids) out.push_back({id, "", "item " + std::to_string(id), "text"});
        return out;
    };
    // As the first list ever, it sets the seen mark to its highest id, 5, without raising a badge.
    inbox->initListOnline(items({5, 4}));
    EXPECT_EQ(badge("inboxBadge"), "");
    // Nothing above what was seen: no badge, but the list is replaced.
    inbox->initListOnline(items({5, 2}));
    EXPECT_EQ(badge("inboxBadge"), "");
    EXPECT_EQ(cards("inboxContainer"), (std::vector<std::string>{"item 5", "item 2"}));
    // Out of order: every item above the seen one counts, wherever it stands.
    inbox->initListOnline(items({6, 5, 8}));
    // 6 and 8 lie above the mark of 5, and 8 counts although it stands behind 5.
    EXPECT_EQ(badge("inboxBadge"), "2");
    inbox->markSeen();
    // The mark becomes the highest id, 8, and not the id of the first item, 6; otherwise 8 would
    // count as new again next time.
    EXPECT_EQ(engine().prefs().getInt("inboxSeenId"), 8);
    // An empty list changes neither the screen nor what is stored.
    const std::string before = engine().prefs().getString("inboxData");
    inbox->initListOnline({});
    EXPECT_EQ(cards("inboxContainer").size(), 3u);
    EXPECT_EQ(engine().prefs().getString("inboxData"), before);
    // A stored list that cannot be read waits for the server's, and the game goes on.
    engine().prefs().setString("inboxData", "{\"list\": [oops");
    restart();
    pointAt(OfflineServer::port(), OfflineServer::port());
    startMain("EN");
    EXPECT_TRUE(cards("inboxContainer").empty());
    EXPECT_TRUE(active("@inboxEmpty") || !active("@inboxScreen"));
    EXPECT_TRUE(onMainMenu());
}

TEST_F(MessagesTest, ContactMessageSaysSentOnlyOnceTheServerTookIt) {
    pointAtServer();
    startMain("EN");
    tap("@messageButton");
    tap("@bizeYazinButton");
    EXPECT_TRUE(active("@bizeYazinPanel"));
    EXPECT_EQ(alert(), LanguageManager::getFikirlerinCokOnemli());
    send("player@example.com", "The Dutch houses are great");
    EXPECT_EQ(alert(), LanguageManager::getGonderildi());
    EXPECT_EQ(alertColour(), Color::rgb(0, 255, 0));
    EXPECT_TRUE(covered());
    // The message is cleared only after success; a refusal leaves it for another try, as the next
    // test shows.
    EXPECT_EQ(typed("bodyfield"), "");
    // The operator's own list proves that the message arrived, whatever the alert claims.
    const std::string listed = server_->command({"comments", "list"}).out;
    EXPECT_NE(listed.find("player@example.com"), std::string::npos) << listed;
    EXPECT_NE(listed.find("The Dutch houses are great"), std::string::npos) << listed;
    // The back key closes the form and leaves the inbox open.
    backKey();
    EXPECT_FALSE(active("@bizeYazinPanel"));
    EXPECT_TRUE(active("@inboxScreen"));
}

TEST_F(MessagesTest, ContactMessageTheServerRefusedKeepsTheText) {
    struct Case {
        const char* what;
        bool down;
        int status;
        std::string body;
        // Holds the function and not its text, so the alert is worded only after startMain() has
        // set the language.
        std::string (*says)();
    } cases[] = {
        {"server down", true, 0, "", LanguageManager::getGonderilemedi},
        {"status 500", false, 500, R"({"httpStatus":500,"resultCode":900})",
         LanguageManager::getGonderilemedi},
        {"not JSON", false, 200, "<html>busy</html>", LanguageManager::getGonderilemedi},
        {"missing fields", false, 200, R"({"httpStatus":200,"resultCode":600})",
         LanguageManager::getGonderilemedi},
        {"daily limit", false, 200, R"({"httpStatus":200,"resultCode":700})",
         LanguageManager::getCokMesaj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddPostServer odd;
        odd.status = c.status;
        odd.body = c.body;
        if (c.down)
            pointAt(OfflineServer::port(), OfflineServer::port());
        else
            pointAt(odd.port(), odd.port());
        restart();
        startMain("EN");
        call("GameButtonsManager.openInboxScreen");
        send("player@example.com", "Please add more houses");
        EXPECT_EQ(alert(), c.says());
        // Yellow marks a refusal, where a sent message is green.
        EXPECT_EQ(alertColour(), Color::rgb(255, 255, 0));
        EXPECT_FALSE(covered());
        EXPECT_EQ(typed("emailfield"), "player@example.com");
        EXPECT_EQ(typed("bodyfield"), "Please add more houses");
        // The player may try again at once.
        odd.status = 200;
        odd.body = R"({"httpStatus":200,"resultCode":1000})";
        pointAt(odd.port(), odd.port());
        if (!c.down) {
            // Presses send without typing again, so the body the server receives must be the text
            // the form kept.
            call("GameButtonsManager.bizeYazinAction");
            settle();
            settle();
            EXPECT_EQ(alert(), LanguageManager::getGonderildi());
            // The refused attempt may have reached this server too, so the latest body is the one
            // to look at.
            EXPECT_NE(odd.comments().back().find("Please add more houses"), std::string::npos);
        }
    }
}

TEST_F(MessagesTest, ThreeMessagesThenTheFormWaitsFifteenMinutes) {
    OddPostServer odd;
    odd.body = R"({"httpStatus":200,"resultCode":1000})";
    pointAt(odd.port(), odd.port());
    startMain("EN");
    // With a stored e-mail the form sends that one and hides its own field.
    perm->email = "stored@example.com";
    call("GameButtonsManager.openBizeYazinPanel");
    EXPECT_FALSE(active(std::string(kForm) + "inputarea/emailfield"));
    // Fills the hidden field on purpose, to prove that the stored address wins over anything left
    // in it.
    type("emailfield", "typed@example.com");
    send("", "first");
    EXPECT_EQ(alert(), LanguageManager::getGonderildi());
    ASSERT_EQ(odd.comments().size(), 1u);
    EXPECT_NE(odd.comments()[0].find("stored@example.com"), std::string::npos);
    EXPECT_EQ(odd.comments()[0].find("typed@example.com"), std::string::npos);
    // A refused one counts too, and empties the form.
    perm->email.reset();
    // send() opens the form only when it is closed. Closing it here makes it open afresh, now with
    // the e-mail field, since no address is stored any more.
    call("GameButtonsManager.closeBizeYazinPanel");
    send("no-at-sign", "second");
    EXPECT_EQ(alert(), LanguageManager::getTumAlanlariDoldur());
    EXPECT_EQ(typed("bodyfield"), "");
    send("a@b.co", "third");
    EXPECT_EQ(alert(), LanguageManager::getGonderildi());
    // One sent, one refused and one sent again: all three count, though only two reached the
    // server.
    EXPECT_EQ(buttons->msgAttemptCount, 3);
    // The fourth is refused and starts the block; presses during it do not restart it.
    call("GameButtonsManager.closeBizeYazinPanel");
    send("a@b.co", "fourth");
    EXPECT_EQ(alert(), LanguageManager::getCokMesaj());
    EXPECT_TRUE(covered());
    EXPECT_TRUE(buttons->msgBlocked);
    advance(600);
    send("a@b.co", "fifth");
    EXPECT_EQ(alert(), LanguageManager::getCokMesaj());
    // Still the first and the third message; the second, fourth and fifth were stopped before any
    // request was made.
    EXPECT_EQ(odd.comments().size(), 2u);
    // 901 seconds since the fourth message but only 301 since the fifth. The block ends here only
    // because the press in between did not restart its 900 seconds.
    advance(301);
    EXPECT_FALSE(buttons->msgBlocked);
    // The count starts from zero after the wait, or the very next message would be refused again.
    EXPECT_EQ(buttons->msgAttemptCount, 0);
    call("GameButtonsManager.closeBizeYazinPanel");
    send("a@b.co", "after the wait");
    EXPECT_EQ(alert(), LanguageManager::getGonderildi());
    EXPECT_EQ(odd.comments().size(), 3u);
}

}  // namespace qm::test
