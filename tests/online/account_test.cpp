// Registration, cloud load and progress pushes against the real server, through the save panel.
#include "engine/prefs/prefs.hpp"
#include "engine/ui/input_field.hpp"
#include "lang/language_manager.hpp"
#include "net/game_data_network.hpp"
#include "online/online_fixture.hpp"
#include "persistence/data_remover.hpp"

namespace qm::test {

namespace {

// Works the save panel's two forms through named actions and input fields, then checks the alerts,
// the player's stored data and the server's own record. Each test first chooses a server address
// and then starts the main scene, because the form helpers need its objects. Erasing all data and
// restarting the engine plays the part of a second device, after which address and scene must be
// set up again.
class AccountTest : public OnlineTest {
  protected:
    void type(const std::string& path, const std::string& text) {
        SceneObject* o = find(path);
        // A failed assertion here only leaves this helper; the calling test goes on with the
        // failure recorded.
        ASSERT_NE(o, nullptr) << path;
        auto* field = o->getComponent<InputField>();
        ASSERT_NE(field, nullptr) << path;
        field->setText(text);
    }
    // Runs the form from opening to answer but judges nothing, so that tests can use it for
    // successes and refusals alike.
    void registerWith(const std::string& email) {
        call("GameButtonsManager.openSavePanel");
        call("GameButtonsManager.openSavePanelKaydetArea");
        type("@savePanel/Image/kaydetarea/InputField", email);
        call("GameButtonsManager.saveGameAction");
        settle();
    }
    void loadWith(const std::string& email, const std::string& password) {
        call("GameButtonsManager.openSavePanel");
        call("GameButtonsManager.openSavePanelYukleArea");
        type("@savePanel/Image/yuklearea/email", email);
        type("@savePanel/Image/yuklearea/sifre", password);
        call("GameButtonsManager.loadGameAction");
        settle();
    }
    std::string saveAlert() { return text("@savePanel/Image/kaydetarea/alert"); }
    std::string loadAlert() { return text("@savePanel/Image/yuklearea/alert"); }
    // Asks the server's command line and not the game, so it shows what really arrived there.
    std::string serverRecord(const std::string& email) {
        return server_->command({"players", "show", email}).out;
    }
};

}  // namespace

TEST_F(AccountTest, RegisterPlayThenLoadOnAnotherDevice) {
    pointAtServer();
    startMain("EN");
    const std::string email = "two.devices@example.com";
    registerWith(email);
    ASSERT_TRUE(active("@savePanel/Image/savedarea")) << saveAlert();
    ASSERT_TRUE(perm->password);
    // Only an e-mail was typed; the password comes out of the registration. It is copied because
    // perm is fetched anew after the load.
    const std::string password = *perm->password;
    EXPECT_FALSE(password.empty());
    EXPECT_EQ(text("@savePanel/Image/savedarea/emailval"), email);
    EXPECT_EQ(text("@savePanel/Image/savedarea/passwordval"), password);
    // The password lives in the encrypted store, never in plain Prefs.
    EXPECT_FALSE(engine().prefs().hasKey("password"));
    const std::vector<std::string> lines = Log::takeLines();
    // Without this check an empty log would let the search for the password pass while proving
    // nothing.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find(password), std::string::npos);

    // Play on: positions of two languages and diamonds change; three advances push them.
    perm->diamonds = 777;
    engine().prefs().setInt(PermData::levelNoKey(Lang::ES), 4);
    engine().prefs().setInt(PermData::questionNoKey(Lang::ES), 61);
    engine().prefs().setInt(PermData::questionIndexKey(Lang::ES), 2);
    perm->savePermData(true);
    for (int i = 0; i < 3; ++i) gm->nextLevel();
    settle();
    // Level 4, question 61 and index 2 of the Spanish game appear in the record joined by "@".
    EXPECT_NE(serverRecord(email).find("4@61@2"), std::string::npos) << serverRecord(email);

    // A second device: nothing of the first is left on it.
    DataRemover::eraseAll(engine());
    restart();
    pointAtServer();
    startMain("EN");
    // Makes sure the 777 found later can only have come from the server.
    EXPECT_NE(perm->diamonds, 777);
    loadWith(email, password);
    // The game starts again from what was loaded.
    untilScene("Main");
    // The load starts the scene again, so the player data has to be looked up afresh in the new
    // one.
    perm = gm->find<PermData>();
    EXPECT_EQ(perm->diamonds, 777);
    EXPECT_EQ(engine().prefs().getInt(PermData::levelNoKey(Lang::ES), 0), 4);
    EXPECT_EQ(engine().prefs().getInt(PermData::questionNoKey(Lang::ES), 0), 61);
    ASSERT_TRUE(perm->email);
    EXPECT_EQ(*perm->email, email);
    ASSERT_TRUE(perm->password);
    EXPECT_EQ(*perm->password, password);
}

TEST_F(AccountTest, RefusalsShowOnTheFormThatAskedAndStoreNothing) {
    pointAtServer();
    startMain("EN");
    // Takes the address first; the erase that follows makes the second try come from a device that
    // knows no account.
    registerWith("taken@example.com");
    ASSERT_TRUE(perm->email);
    DataRemover::eraseAll(engine());
    restart();
    pointAtServer();
    startMain("EN");

    registerWith("taken@example.com");
    EXPECT_EQ(saveAlert(), LanguageManager::getZatenKayitli());
    // The cover is off the form again after the refusal, so the player can correct the entry and
    // retry.
    EXPECT_FALSE(active("@savePanel/Image/kaydetarea/disabled"));
    EXPECT_FALSE(perm->email);
    EXPECT_FALSE(engine().prefs().hasKey("email"));

    registerWith("no-at-sign");
    // An address without "@" gets the same alert as an empty field.
    EXPECT_EQ(saveAlert(), LanguageManager::getTumAlanlariDoldur());

    const int diamonds = perm->diamonds;
    loadWith("taken@example.com", "wrong-password");
    EXPECT_EQ(loadAlert(), LanguageManager::getYanlisSifreEmail());
    EXPECT_EQ(perm->diamonds, diamonds);
    EXPECT_FALSE(perm->email);
    EXPECT_EQ(engine().scenes().activeName(), "Main");
}

TEST_F(AccountTest, UnreachableServerShowsTheLoadFailure) {
    pointAt(1, 1);
    startMain("EN");
    loadWith("someone@example.com", "whatever");
    EXPECT_EQ(loadAlert(), LanguageManager::getYuklenemedi());
    EXPECT_FALSE(active("@savePanel/Image/yuklearea/disabled"));
    registerWith("someone@example.com");
    EXPECT_EQ(saveAlert(), LanguageManager::getKayitYapilamadi());
    EXPECT_FALSE(perm->email);
}

TEST_F(AccountTest, SixLoadAttemptsThenBothFormsWaitFifteenMinutes) {
    pointAt(1, 1);
    startMain("EN");
    // Empty forms count as attempts too. The sixth still gets the ordinary alert about its fields;
    // the seventh is turned away although both fields are filled.
    for (int i = 0; i < 6; ++i) loadWith("", "");
    EXPECT_EQ(loadAlert(), LanguageManager::getTumAlanlariDoldur());
    loadWith("a@b.co", "x");
    EXPECT_EQ(loadAlert(), LanguageManager::getCokFazlaHataliDeneme());
    EXPECT_TRUE(buttons->blocked);
    // Registration is refused on its first try, because both forms share one block.
    registerWith("a@b.co");
    EXPECT_EQ(saveAlert(), LanguageManager::getCokFazlaHataliDeneme());
    // Fifteen minutes are 900 seconds, so this is just past the end.
    advance(901);
    EXPECT_FALSE(buttons->blocked);
    loadWith("a@b.co", "x");
    // The alert is the connection failure again, which shows that the attempt was let through to
    // the network.
    EXPECT_EQ(loadAlert(), LanguageManager::getYuklenemedi());
}

TEST_F(AccountTest, NoAccountSendsNoProgress) {
    pointAtServer();
    startMain("EN");
    auto* net = GameDataNetwork::find(scene());
    ASSERT_NE(net, nullptr);
    for (int i = 0; i < 3; ++i) gm->nextLevel();
    // Read before any settle(), while a request that had been started would still be in flight.
    EXPECT_EQ(net->requestsInFlight(), 0u);
    // The third advance did ask for a save, so the zero above means that the request was dropped
    // for want of an account, not that none was due.
    EXPECT_EQ(gm->cloudSaveRequests(), 1);
}

}  // namespace qm::test
