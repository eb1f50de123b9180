/*
 * Checks the PermData state: initPermData reads the preferences into fields, while savePermData
 * and the setters write fields back to their keys. A restart() followed by startScene() and
 * initPermData() shows what survives between runs. Tokens and the password take a separate path
 * through the secure store, and the credential tests search the data folder and the log for them.
 * Sound and price changes are observed through a recording screen attached to the store.
 */
#include <chrono>
#include <filesystem>

#include "engine/secure/secure_store.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "lang/language_manager.hpp"
#include "persistence_fixture.hpp"

namespace qm::test {
namespace {

using namespace std::chrono;

TEST_F(PersistenceTest, FreshInstallationStartsWithTheDefaults) {
    startScene();
    perm->initPermData();

    EXPECT_EQ(perm->diamonds, 250);
    EXPECT_EQ(perm->sounds, 1);
    EXPECT_EQ(perm->currentLevelNo, 1);
    EXPECT_EQ(perm->currentQuestionNo, 1);
    EXPECT_EQ(perm->currentQuestionIndex, 0);
    EXPECT_EQ(perm->rank, 9999999);
    EXPECT_EQ(perm->diamondIpucuCost, 50);
    EXPECT_EQ(perm->diamondAdAmount, 50);
    EXPECT_EQ(perm->diamondGameGiftVal, 100);
    EXPECT_EQ(perm->adFreqInSec, 300);
    EXPECT_EQ(perm->startAdLevel, 3);
    EXPECT_EQ(perm->sessionStart, 0);
    EXPECT_EQ(perm->mainGiftDay, 1);
    EXPECT_EQ(perm->gameFinished, 0);
    EXPECT_EQ(perm->rateus, 0);
    EXPECT_FALSE(perm->rateUsClicked);
    EXPECT_EQ(perm->nick, "");
    EXPECT_FALSE(perm->accessToken || perm->refreshToken || perm->password || perm->email);
    // These optionals stay empty while their key is missing, which is different from holding an
    // empty string.
    EXPECT_FALSE(perm->inboxData || perm->bilgiDepoData);
    EXPECT_FALSE(perm->nextMainGiftTimeExists());
    EXPECT_FALSE(perm->isConsentResponsed());
    for (Lang l : {Lang::TR, Lang::EN, Lang::ES, Lang::DE, Lang::DU, Lang::RU}) {
        EXPECT_EQ(perm->versionField(l), 1);
        EXPECT_EQ(perm->version2Field(l), 1);
    }

    // Only the identifier is written by reading the state.
    EXPECT_EQ(prefs().keys(), std::vector<std::string>{"uid"});
    EXPECT_FALSE(perm->uid.empty());
    EXPECT_EQ(perm->uid.find_first_not_of("0123456789"), std::string::npos) << perm->uid;
    EXPECT_TRUE(anyLineStartsWith(logLines(), "Uid: " + perm->uid));
}

TEST_F(PersistenceTest, IdentifierOfTheFirstStartIsKept) {
    startScene();
    perm->initPermData();
    const std::string first = perm->uid;

    // One restart shows that the identifier was stored; the second shows that reading it back does
    // not replace it either.
    restart();
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->uid, first);

    restart();
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->uid, first);
}

TEST_F(PersistenceTest, IdentifierArithmetic) {
    EXPECT_EQ(PermData::nanoTime(0), 0);
    EXPECT_EQ(PermData::nanoTime(-5), 0);
    // The input is multiplied by 10000, divided by 10000 and multiplied by 100. Without a wrap
    // this is simply times 100: 123456789 becomes 12345678900.
    EXPECT_EQ(PermData::nanoTime(123456789), 12345678900);
    // Past 2^63 / 10^4 the product wraps in 64 bits instead of being undefined.
    const std::int64_t big = (std::int64_t{1} << 62);
    const auto wrapped = static_cast<std::int64_t>(static_cast<std::uint64_t>(big) * 10000u);
    EXPECT_EQ(PermData::nanoTime(big),
              static_cast<std::int64_t>(static_cast<std::uint64_t>(wrapped / 10000) * 100u));
}

TEST_F(PersistenceTest, StoredValuesAreReadBack) {
    prefs().setInt("diamonds", 1234);
    prefs().setInt("sounds", 0);
    prefs().setInt("rateus", 1);
    prefs().setInt("consent", 1);
    prefs().setString("nick", "zeynep");
    prefs().setString("nextMainGiftTimeN", "2024-03-06 10:00:00");
    prefs().setString("claimedGiftKeyN", "5-3-2024");
    prefs().setInt("mainGiftDayN", 4);
    prefs().setInt("currentDataRU2Version", 7);
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->diamonds, 1234);
    EXPECT_EQ(perm->sounds, 0);
    EXPECT_TRUE(perm->rateUsClicked);
    EXPECT_TRUE(perm->isConsentResponsed());
    EXPECT_EQ(perm->nick, "zeynep");
    EXPECT_TRUE(perm->nextMainGiftTimeExists());
    EXPECT_EQ(perm->claimedGiftKey, "5-3-2024");
    EXPECT_EQ(perm->mainGiftDay, 4);
    EXPECT_EQ(perm->currentDataRU2Version, 7);
}

// A wrong type is not treated like a missing key. Missing diamonds, rank and sounds would give
// 250, 9999999 and 1, but a value of another type gives 0, or an empty string for text.
TEST_F(PersistenceTest, ValueOfTheWrongTypeReadsAsTheTypesDefault) {
    prefs().setString("diamonds", "lots");
    prefs().setFloat("rank", 1.5f);
    prefs().setString("sounds", "on");
    prefs().setInt("nick", 5);
    prefs().setInt("inboxData", 3);
    prefs().setString("currentLevelNo", "seven");
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->diamonds, 0);
    EXPECT_EQ(perm->rank, 0);
    EXPECT_EQ(perm->sounds, 0);
    EXPECT_EQ(perm->nick, "");
    // The key exists, so the optional is filled, although its value cannot be read as text.
    EXPECT_EQ(perm->inboxData, std::optional<std::string>(""));
    // House 0 stays as read because loadQuestions, which moves the player to a playable position,
    // is not called here.
    EXPECT_EQ(perm->currentLevelNo, 0);
}

TEST_F(PersistenceTest, SavingWhilePlayingSpanishWritesOnlySpanishKeys) {
    startScene("Main", "ES");
    perm->initPermData();
    // Taken after initPermData, so the language code and the identifier are not counted as keys
    // added by the save.
    const auto before = prefs().keys();

    perm->currentLevelNo = 4;
    perm->currentQuestionNo = 70;
    perm->currentQuestionIndex = 8;
    perm->currentDataESVersion = 5;
    perm->currentDataES2Version = 6;
    perm->currentDataVersion = 9;  // Turkish, must not be written
    perm->diamonds = 300;
    perm->savePermData();

    EXPECT_EQ(prefs().getInt("currentLevelNoES"), 4);
    EXPECT_EQ(prefs().getInt("currentQuestionNoES"), 70);
    EXPECT_EQ(prefs().getInt("currentQuestionIndexES"), 8);
    EXPECT_EQ(prefs().getInt("currentDataESVersion"), 5);
    EXPECT_EQ(prefs().getInt("currentDataES2Version"), 6);
    EXPECT_EQ(prefs().getInt("diamonds"), 300);

    std::vector<std::string> added;
    for (const auto& k : prefs().keys())
        if (std::find(before.begin(), before.end(), k) == before.end()) added.push_back(k);
    // The comparison depends on order: the list is sorted by character code, which puts ES2Version
    // before ESVersion. Keys such as sounds, rank and nick are absent because savePermData does
    // not write them.
    const std::vector<std::string> expected = {"adFreqInSec",
                                               "currentDataES2Version",
                                               "currentDataESVersion",
                                               "currentLevelNoES",
                                               "currentQuestionIndexES",
                                               "currentQuestionNoES",
                                               "diamondAdAmount",
                                               "diamondGameGiftVal",
                                               "diamondIpucuCost",
                                               "diamonds",
                                               "startAdLevel"};
    EXPECT_EQ(added, expected);

    // Without levels (after a cloud load) the positions in the keys stay as they were.
    prefs().setInt("currentLevelNoES", 11);
    perm->savePermData(false);
    EXPECT_EQ(prefs().getInt("currentLevelNoES"), 11);
}

TEST_F(PersistenceTest, SetterWritesFieldAndKey) {
    startScene();
    perm->initPermData();
    perm->setNick("ali");
    EXPECT_EQ(prefs().getString("nick"), "ali");
    // Unsetting stores an empty string and keeps the key.
    perm->unsetNick();
    EXPECT_TRUE(prefs().hasKey("nick"));
    EXPECT_EQ(prefs().getString("nick"), "");
    perm->setNickSetted();
    perm->setScoreBoard("[1,2]");
    perm->saveRank(42);
    perm->setAndSaveScore(900);
    perm->setGameFinished();
    perm->setRatedUs();
    perm->setConsent(1);
    perm->increaseAndSaveSessionStarted(1);
    // The argument is added to the count: 0 + 1 + 2 gives 3.
    perm->increaseAndSaveSessionStarted(2);
    perm->saveNextMainGiftTime("tomorrow");
    EXPECT_EQ(prefs().getInt("nickSetted"), 1);
    EXPECT_EQ(prefs().getString("scoreBoard"), "[1,2]");
    EXPECT_EQ(prefs().getInt("rank"), 42);
    EXPECT_EQ(prefs().getInt("score"), 900);
    EXPECT_EQ(prefs().getInt("gameFinished"), 1);
    EXPECT_EQ(prefs().getInt("rateus"), 1);
    EXPECT_TRUE(perm->isConsentResponsed());
    EXPECT_EQ(prefs().getInt("sessionStart"), 3);
    EXPECT_EQ(perm->sessionStart, 3);
    EXPECT_EQ(prefs().getString("nextMainGiftTimeN"), "tomorrow");
    EXPECT_TRUE(perm->nextMainGiftTimeExists());

    perm->increaseAndSaveMainGiftDay();
    EXPECT_EQ(prefs().getInt("mainGiftDayN"), 2);
    EXPECT_TRUE(anyLineStartsWith(logLines(), "MAIN GFT DAY INCREASED! 2"));
    // A reset returns to 1, the value of a fresh installation, and not to 0.
    perm->resetAndSaveMainGiftDay();
    EXPECT_EQ(prefs().getInt("mainGiftDayN"), 1);

    perm->setCurrentDataDU2Version(8);
    perm->setCurrentDataVersion(3);
    EXPECT_EQ(prefs().getInt("currentDataDU2Version"), 8);
    EXPECT_EQ(prefs().getInt("currentDataVersion"), 3);
    EXPECT_EQ(perm->currentDataDU2Version, 8);

    EXPECT_FALSE(perm->isInterstitialInit);
    perm->setInterstitialTime();
    EXPECT_TRUE(perm->isInterstitialInit);
    EXPECT_NE(perm->interstitialTime, system_clock::time_point{});
}

TEST_F(PersistenceTest, ListsAreStoredUnderOneListMember) {
    startScene();
    // Each string is parsed as JSON before it is stored. "not json" is dropped without losing its
    // neighbours, and "{}" is kept as an empty object in its original order.
    perm->saveInboxList(
        std::vector<std::string>{R"({"id":1,"title":"Hoş geldin"})", "not json", "{}"});
    EXPECT_EQ(prefs().getString("inboxData"), R"({"list":[{"id":1,"title":"Hoş geldin"},{}]})");
    EXPECT_EQ(perm->inboxData, prefs().getString("inboxData"));
    // This overload takes values that are already parsed. An empty list still writes the wrapper
    // object.
    perm->saveBilgiDeopsuList(std::vector<nlohmann::ordered_json>{});
    EXPECT_EQ(prefs().getString("bilgiDepoData"), R"({"list":[]})");
}

TEST_F(PersistenceTest, ClaimedGiftKey) {
    startScene();
    perm->initPermData();
    const year_month_day march5{year{2024}, month{3}, day{5}};
    EXPECT_FALSE(perm->todaysGiftClaimed(march5));

    perm->saveClaimedGiftKey(march5);
    // The key is day, month, year without padding, and claiming compares the full date, so the
    // same day in 2023 does not count as claimed.
    EXPECT_EQ(prefs().getString("claimedGiftKeyN"), "5-3-2024");
    EXPECT_TRUE(perm->todaysGiftClaimed(march5));
    EXPECT_TRUE(perm->todaysGiftClaimed(2024, 3, 5));
    EXPECT_FALSE(perm->todaysGiftClaimed(2024, 3, 6));
    EXPECT_FALSE(perm->todaysGiftClaimed(2023, 3, 5));

    EXPECT_EQ(PermData::claimedGiftKeyText(2024, 12, 25), "25-12-2024");
    EXPECT_EQ(PermData::claimedGiftKeyText(year_month_day{year{2025}, month{1}, day{9}}),
              "9-1-2025");
}

// What the store tells the screen it shows (the controller in the game).
struct ScreenRecord : PermDataScreen {
    void showSoundState(bool on) override { sound.push_back(on); }
    void showGameDiamondPrices(int adAmount, int hintCost) override {
        prices.emplace_back(adAmount, hintCost);
    }
    void playButtonSound() override { ++clicks; }
    std::vector<bool> sound;
    std::vector<std::pair<int, int>> prices;
    int clicks = 0;
};

// The screen is attached to the PermData that startScene creates, so the scene has to exist first.
// The store is given a plain pointer to a member of the test, and a newly built scene would need
// setScreen again.
class SoundSwitchTest : public PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        startScene();
        perm->setScreen(&screen);
    }
    ScreenRecord screen;
};

TEST_F(SoundSwitchTest, TwoTogglesLeaveTheStateAsItWas) {
    perm->initPermData();
    perm->checkSoundsCurrentState();
    // A single entry shows that initPermData did not report the sound state itself; the explicit
    // check did.
    EXPECT_EQ(screen.sound, (std::vector<bool>{true}));

    perm->soundSet();
    EXPECT_EQ(perm->sounds, 0);
    EXPECT_EQ(prefs().getInt("sounds", -1), 0);
    perm->soundSet();
    EXPECT_EQ(perm->sounds, 1);
    EXPECT_EQ(prefs().getInt("sounds", -1), 1);
    // One report comes from the first check and one from each toggle. Only the toggles play the
    // button sound, hence two clicks.
    EXPECT_EQ(screen.sound, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(screen.clicks, 2);
}

TEST_F(SoundSwitchTest, DiamondLabelsShowRewardAndCost) {
    prefs().setInt("diamondAdAmount", 75);
    prefs().setInt("diamondIpucuCost", 40);
    perm->initPermData();
    // back() on an empty vector is undefined, so the test has to stop here if no prices arrived.
    ASSERT_FALSE(screen.prices.empty());
    EXPECT_EQ(screen.prices.back(), std::make_pair(75, 40));
    perm->diamondAdAmount = 60;
    perm->savePermData();
    EXPECT_EQ(screen.prices.back(), std::make_pair(60, 40));
    // Without a screen the store still stores.
    perm->setScreen(nullptr);
    perm->diamondAdAmount = 50;
    EXPECT_TRUE(perm->savePermData());
    EXPECT_EQ(screen.prices.back(), std::make_pair(60, 40));
}

// ---------------------------------------------------------------------------------------------
// Credentials

bool folderContains(const std::string& folder, const std::string& needle) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (readWholeFile(entry.path()).find(needle) != std::string::npos) return true;
    }
    return false;
}

TEST_F(PersistenceTest, CredentialsNeverReachAFileOrTheLogInClear) {
    // The log file is placed in the data folder so that the scan below covers it too.
    ASSERT_TRUE(Log::openFile(dataDir()));
    startScene();
    perm->initPermData();
    perm->accessToken = "access-TOKEN-4d1f";
    perm->refreshToken = "refresh-TOKEN-77aa";
    perm->password = "pw-Kx93-secret";
    perm->email = "player@example.org";
    perm->saveUserData();
    prefs().flush();

    restart();
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->accessToken, "access-TOKEN-4d1f");
    EXPECT_EQ(perm->refreshToken, "refresh-TOKEN-77aa");
    EXPECT_EQ(perm->password, "pw-Kx93-secret");
    EXPECT_EQ(perm->email, "player@example.org");
    EXPECT_FALSE(prefs().hasKey("accessToken") || prefs().hasKey("refreshToken") ||
                 prefs().hasKey("password"));
    // Pending preferences and log output have to be on disk before the folder is scanned, or a
    // leaked value could be missed.
    prefs().flush();
    Log::closeFile();

    ASSERT_TRUE(folderContains(dataDir(), "player@example.org"));  // the scan does see plain text
    for (const char* secret : {"access-TOKEN-4d1f", "refresh-TOKEN-77aa", "pw-Kx93-secret"}) {
        EXPECT_FALSE(folderContains(dataDir(), secret)) << secret;
        for (const auto& line : logLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(PersistenceTest, PlainCredentialsOfAnOlderStoreAreMovedToTheSecureStore) {
    prefs().setString("password", "old-plain-pw-31");
    prefs().setString("accessToken", "old-plain-at-31");
    prefs().setString("email", "a@b.c");
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->password, "old-plain-pw-31");
    EXPECT_EQ(perm->accessToken, "old-plain-at-31");
    // This credential had no plain copy to move, so it stays unset instead of becoming an empty
    // string.
    EXPECT_FALSE(perm->refreshToken);
    EXPECT_FALSE(prefs().hasKey("password"));
    EXPECT_FALSE(prefs().hasKey("accessToken"));
    EXPECT_EQ(prefs().getString("email"), "a@b.c");  // not a credential
    EXPECT_EQ(engine().secure().getString("password"), "old-plain-pw-31");
    EXPECT_EQ(engine().secure().getString("accessToken"), "old-plain-at-31");
    for (const auto& line : logLines())
        EXPECT_EQ(line.find("old-plain"), std::string::npos) << line;

    // The plain key is gone by now, so after this restart the password can only come from the
    // secure store.
    restart();
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->password, "old-plain-pw-31");
    EXPECT_FALSE(folderContains(dataDir(), "old-plain-pw-31"));
}

TEST_F(PersistenceTest, SealedCredentialWinsOverALeftoverPlainCopy) {
    // Both copies exist with different values, so the field shows which one was used. The plain
    // copy is removed even though its value was not taken.
    engine().secure().setString("refreshToken", "sealed-rt");
    prefs().setString("refreshToken", "stale-rt");
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->refreshToken, "sealed-rt");
    EXPECT_FALSE(prefs().hasKey("refreshToken"));
}

}  // namespace
}  // namespace qm::test
