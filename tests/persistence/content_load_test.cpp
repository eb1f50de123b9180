/*
 * Checks how question content, stored positions and progress strings move between the preferences,
 * the PermData fields and the QuestionBase maps. Most tests seed preferences, run startAndLoad,
 * and compare the maps, the preferences and the log. File 1 fills store->data and file 2 fills
 * store->data2; a usable cached copy normally wins over the shipped one, and a log line starting
 * with "***" reports a rejected cache. Preferences survive restart(), so table-driven load tests
 * follow it with deleteAll().
 */
#include <climits>
#include <filesystem>
#include <functional>

#include "engine/base64/base64.hpp"
#include "persistence_fixture.hpp"

namespace qm::test {
namespace {

// The tests rely on begin() being the lowest house, so makeHouses(1, 20, 4, "cached") gives
// "cached 1.0". An empty map or empty first house yields an empty string, which turns a failed
// load into a readable mismatch instead of an invalid access.
std::string firstClue(const HouseMap& houses) {
    return houses.empty() || houses.begin()->second.empty() ? ""
                                                            : houses.begin()->second[0].question;
}

TEST_F(PersistenceTest, FreshEnglishInstallationLoadsTheShippedEnglishFiles) {
    ASSERT_TRUE(startAndLoad("Main", "EN"));
    EXPECT_EQ(store->getHaneCount(), 25);
    EXPECT_EQ(store->data.size(), 20u);
    EXPECT_EQ(store->data2.size(), 5u);
    EXPECT_EQ(store->getCurrentQuestion(false).question, "EN clue 1.0");
    EXPECT_EQ(store->getQuestion(21, 0).question, "EN clue 21.0");
    EXPECT_EQ(perm->currentLevelNo, 1);
    EXPECT_EQ(perm->currentQuestionIndex, 0);
    EXPECT_FALSE(anyLineStartsWith(logLines(), "***"));
}

// The stored code and the scene decide the content, the position keys and the versions.
TEST_F(PersistenceTest, DutchCodeAndDutchSceneChooseContentAndPositions) {
    // The scene only decides between Turkish and Dutch: DU in Main gives Turkish and TR in MainDU
    // gives Dutch, while RU and EN keep their own content, EN even in the Dutch scene. The unknown
    // code xx falls back to Turkish, whose keys carry no language suffix.
    struct Case {
        const char* code;
        const char* scene;
        const char* clueTag;
        const char* levelKey;
        const char* versionKey;
    } cases[] = {
        {"DU", "Main", "TR", "currentLevelNo", "currentDataVersion"},
        {"TR", "MainDU", "DU", "currentLevelNoDU", "currentDataDUVersion"},
        {"DU", "MainDU", "DU", "currentLevelNoDU", "currentDataDUVersion"},
        {"RU", "Main", "RU", "currentLevelNoRU", "currentDataRUVersion"},
        {"EN", "MainDU", "EN", "currentLevelNoEN", "currentDataENVersion"},
        {"xx", "Main", "TR", "currentLevelNo", "currentDataVersion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in " + c.scene);
        restart();
        prefs().deleteAll();
        // House 2 goes under the Turkish key and house 3 under the suffixed ones, so the house
        // that loads reveals which key was read. TR in MainDU must give "DU clue 3.0", and DU in
        // Main must give "TR clue 2.0".
        prefs().setInt("currentLevelNo", 2);
        for (const char* suffix : {"EN", "ES", "DE", "DU", "RU"})
            prefs().setInt(std::string("currentLevelNo") + suffix, 3);
        ASSERT_TRUE(startAndLoad(c.scene, c.code));
        const int expectedHouse = std::string(c.levelKey) == "currentLevelNo" ? 2 : 3;
        EXPECT_EQ(perm->currentLevelNo, expectedHouse);
        EXPECT_EQ(store->getCurrentQuestion(false).question,
                  std::string(c.clueTag) + " clue " + std::to_string(expectedHouse) + ".0");

        perm->currentLevelNo = 9;
        perm->savePermData();
        EXPECT_EQ(prefs().getInt(c.levelKey), 9);
        EXPECT_TRUE(prefs().hasKey(c.versionKey));
    }
}

TEST_F(PersistenceTest, RussianPositionIsAnnounced) {
    startScene("Main", "RU");
    perm->initPermData();
    EXPECT_TRUE(anyLineStartsWith(logLines(), "RU VERSION INIT!!! ------------"));
}

TEST_F(PersistenceTest, SoundCachedContentIsPreferred) {
    // The caches carry different tags so that mixing up the files would show. File 2 runs to house
    // 26, one past the shipped 25, so a total of 26 can only come from the cached copy.
    prefs().setString("zvqdata", ContentCodec::encode(makeHouses(1, 20, 4, "cached")));
    prefs().setString("zvqdata2", ContentCodec::encode(makeHouses(21, 26, 4, "cached2")));
    ASSERT_TRUE(startAndLoad());
    EXPECT_EQ(firstClue(store->data), "cached 1.0");
    EXPECT_EQ(firstClue(store->data2), "cached2 21.0");
    EXPECT_EQ(store->getHaneCount(), 26);
    EXPECT_FALSE(anyLineStartsWith(logLines(), "***"));
}

// Cached file 1 that is not usable: the shipped file takes its place in memory, the cache stays.
TEST_F(PersistenceTest, UnusableCachedFileFallsBackToTheShippedOne) {
    struct Case {
        const char* what;
        std::string cached;
    } cases[] = {
        {"not base64", "this is not base64!"},
        {"base64 but not JSON", Base64::encode(std::string("{\"1\": [oops"))},
        {"JSON that is no content", Base64::encode(std::string("[1,2,3]"))},
        {"lacking the current house", ContentCodec::encode(makeHouses(1, 2, 3, "short"))},
        {"empty", ""},
        {"the current house empty", ContentCodec::encode([] {
             HouseMap h = makeHouses(1, 6, 3, "hollow");
             // clear() keeps key 5 in the map with no questions, unlike the row where the player's
             // house is absent.
             h[5].clear();
             return h;
         }())},
        // No row of the play screen fits them: the word could never be spelled.
        {"a three-letter answer", ContentCodec::encode([] {
             HouseMap h = makeHouses(1, 6, 3, "short");
             // The bad answer sits in house 2 while the player stands in house 5, so the check has
             // to cover more than the current house.
             h[2][1].answer = "KAP";
             return h;
         }())},
        {"an eight-letter answer", ContentCodec::encode([] {
             HouseMap h = makeHouses(1, 6, 3, "long");
             h[6][0].answer = "KAPILARI";
             return h;
         }())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        prefs().deleteAll();
        prefs().setInt("currentLevelNo", 5);
        prefs().setString("zvqdata", c.cached);
        // Empties the log so that a "***" line left by an earlier row cannot satisfy the check
        // below.
        logLines();
        ASSERT_TRUE(startAndLoad());
        EXPECT_EQ(firstClue(store->data), "TR clue 1.0");
        EXPECT_EQ(store->getCurrentQuestion(false).question, "TR clue 5.0");
        EXPECT_TRUE(anyLineStartsWith(logLines(), "***"));
        EXPECT_EQ(prefs().getString("zvqdata"), c.cached);
    }
}

// Stored positions the content cannot serve, whatever put them there (an edited store, a
// content update, an old build): the game starts on a playable question, says so in the log,
// and stores the repaired position so the next start does not repair it again.
TEST_F(PersistenceTest, AStoredPositionTheContentCannotServeMovesToAPlayableOne) {
    // Houses below the range move to 1 and houses above it to the last one, 25. A house stored as
    // text reads as 0, the int default for a wrong type, and then ends up like house 0. The last
    // three columns are the expected position after the repair.
    struct Case {
        const char* what;
        std::function<void(Prefs&)> store;
        int house, index, questionNo;
    };
    const int top = 25;  // the fixture's last library house
    const Case cases[] = {
        {"house 0", [](Prefs& p) { p.setInt("currentLevelNo", 0); }, 1, 0, 1},
        {"negative house", [](Prefs& p) { p.setInt("currentLevelNo", -7); }, 1, 0, 1},
        {"house as text", [](Prefs& p) { p.setString("currentLevelNo", "seven"); }, 1, 0, 1},
        {"house beyond the content",
         [](Prefs& p) {
             p.setInt("currentLevelNo", 99);
             // Index 2 belonged to the unreachable house 99, so it is not carried over to house
             // 25; the expected index is 0.
             p.setInt("currentQuestionIndex", 2);
         },
         top, 0, 1},
        {"house at the int limit", [](Prefs& p) { p.setInt("currentLevelNo", INT_MAX); }, top, 0,
         1},
        {"negative index and number",
         [](Prefs& p) {
             p.setInt("currentLevelNo", 3);
             p.setInt("currentQuestionIndex", -4);
             p.setInt("currentQuestionNo", INT_MIN);
         },
         3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        prefs().deleteAll();
        c.store(prefs());
        logLines();
        ASSERT_TRUE(startAndLoad());
        EXPECT_EQ(perm->currentLevelNo, c.house);
        EXPECT_EQ(perm->currentQuestionIndex, c.index);
        EXPECT_EQ(perm->currentQuestionNo, c.questionNo);
        EXPECT_NO_THROW(store->getCurrentQuestion(false));
        const auto lines = logLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("cannot be played with this content") != std::string::npos;
        }));
        // The test makes no save call, so repaired values found in the preferences must have been
        // written by the start-up itself.
        EXPECT_EQ(prefs().getInt("currentLevelNo"), c.house);
        EXPECT_EQ(prefs().getInt("currentQuestionIndex"), c.index);
        EXPECT_EQ(prefs().getInt("currentQuestionNo"), c.questionNo);
    }
}

// Counters at the int limit stay there instead of wrapping to the other sign.
TEST_F(PersistenceTest, CountersAtTheIntLimitDoNotWrap) {
    // One more step from INT_MAX would be signed overflow, which is undefined in C++, so the limit
    // has to be noticed before adding.
    prefs().setInt("sessionStart", INT_MAX);
    prefs().setInt("mainGiftDayN", INT_MAX);
    ASSERT_TRUE(startAndLoad());
    perm->increaseAndSaveSessionStarted(1);
    perm->increaseAndSaveMainGiftDay();
    EXPECT_EQ(prefs().getInt("sessionStart"), INT_MAX);
    EXPECT_EQ(prefs().getInt("mainGiftDayN"), INT_MAX);
}

TEST_F(PersistenceTest, CachedValueOfAnotherTypeFallsBackToTheShippedFile) {
    prefs().setInt("zvqdata2", 7);
    ASSERT_TRUE(startAndLoad());
    EXPECT_EQ(firstClue(store->data2), "TR clue 21.0");
    EXPECT_TRUE(anyLineStartsWith(logLines(), "***"));
}

// A player in a library house: at scene start the probe after file 1 sees an empty file-2 map,
// so file 1 always comes from the shipped copy; a sound cached file 2 is still used.
TEST_F(PersistenceTest, LibraryHousePlayerGetsShippedFileOneAndCachedFileTwo) {
    prefs().setInt("currentLevelNo", 22);
    prefs().setString("zvqdata", ContentCodec::encode(makeHouses(1, 20, 4, "cached")));
    prefs().setString("zvqdata2", ContentCodec::encode(makeHouses(21, 25, 4, "cached2")));
    ASSERT_TRUE(startAndLoad());
    EXPECT_EQ(firstClue(store->data), "TR clue 1.0");
    EXPECT_EQ(firstClue(store->data2), "cached2 21.0");
    EXPECT_EQ(store->getCurrentQuestion(false).question, "cached2 22.0");
    EXPECT_TRUE(anyLineStartsWith(logLines(), "***"));
}

TEST_F(PersistenceTest, CachedFileTwoLackingThePlayersHouseFallsBack) {
    prefs().setInt("currentLevelNo", 24);
    // This cache is sound but ends at house 22, while the player is in house 24. The shipped file
    // 2 covers 21 to 25, so the position needs no repair.
    prefs().setString("zvqdata2", ContentCodec::encode(makeHouses(21, 22, 4, "cached2")));
    ASSERT_TRUE(startAndLoad());
    EXPECT_EQ(firstClue(store->data2), "TR clue 21.0");
    EXPECT_EQ(store->getCurrentQuestion(false).question, "TR clue 24.0");
}

TEST_F(PersistenceTest, WritingDownloadedContentStoresAndReloads) {
    ASSERT_TRUE(startAndLoad("Main", "DE"));
    EXPECT_EQ(firstClue(store->data), "DE clue 1.0");
    // The tag "new" sets the download apart from the shipped content. writeData stores the encoded
    // text unchanged and refills the map at once, without a restart.
    const std::string fresh = ContentCodec::encode(makeHouses(1, 20, 5, "new"));
    ASSERT_TRUE(perm->writeData(fresh, "DE"));
    EXPECT_EQ(prefs().getString("zvqdataDE"), fresh);
    EXPECT_EQ(firstClue(store->data), "new 1.0");

    const std::string fresh2 = ContentCodec::encode(makeHouses(21, 25, 2, "new2"));
    ASSERT_TRUE(perm->writeData2(fresh2, "DE"));
    EXPECT_EQ(prefs().getString("zvqdataDE2"), fresh2);
    EXPECT_EQ(firstClue(store->data2), "new2 21.0");
    perm->setCurrentDataDE2Version(4);
    EXPECT_EQ(prefs().getInt("currentDataDE2Version"), 4);
}

TEST_F(PersistenceTest, MissingShippedFileFailsTheLoadNamingTheFile) {
    // Only file 2 is gone and file 1 is intact, yet both maps are expected to be empty: a load
    // that fails halfway leaves no partial content behind.
    std::filesystem::remove(std::filesystem::path(contentDir()) / "zorvellaData2ES.json");
    EXPECT_FALSE(startAndLoad("Main", "ES"));
    auto lines = logLines();
    auto named = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("zorvellaData2ES.json") != std::string::npos;
    });
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(store->data.empty());
    EXPECT_TRUE(store->data2.empty());
}

TEST_F(PersistenceTest, UnreadableOrCorruptShippedFileFailsTheLoad) {
    namespace fs = std::filesystem;
    // A folder where the file should be cannot be read as one.
    fs::remove(fs::path(contentDir()) / "zorvellaDataRU.json");
    fs::create_directory(fs::path(contentDir()) / "zorvellaDataRU.json");
    EXPECT_FALSE(startAndLoad("Main", "RU"));

    {
        // The inner block closes the stream, so the text is on disk before the load. English is
        // used because the broken Russian path does not affect it.
        std::ofstream out(fs::path(contentDir()) / "zorvellaData2EN.json");
        out << "garbage";
    }
    restart();
    EXPECT_FALSE(startAndLoad("Main", "EN"));
    auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        // The "***" prefix belongs to a rejected cache, after which the game goes on. A broken
        // shipped file needs a line without it.
        return l.find("zorvellaData2EN.json") != std::string::npos && l.find("***") != 0;
    }));
}

TEST_F(PersistenceTest, SoundCacheNeedsNoShippedFile) {
    std::filesystem::remove(std::filesystem::path(contentDir()) / "zorvellaData.json");
    prefs().setString("zvqdata", ContentCodec::encode(makeHouses(1, 20, 4, "cached")));
    EXPECT_TRUE(startAndLoad());
    EXPECT_EQ(firstClue(store->data), "cached 1.0");
}

// ---------------------------------------------------------------------------------------------
// Progress strings

TEST_F(PersistenceTest, ProgressStringIsBuiltFromTheStoredKeys) {
    startScene();
    // The parts are house, question number, index and gift key, joined by @. Missing position keys
    // give 1, 1 and 0, and a missing gift key gives the word null.
    EXPECT_EQ(perm->getLevelDataEn(), "1@1@0@null");
    prefs().setInt("currentLevelNoEN", 7);
    prefs().setInt("currentQuestionNoEN", 312);
    prefs().setInt("currentQuestionIndexEN", 15);
    perm->saveClaimedGiftKey(2024, 3, 5);
    EXPECT_EQ(perm->getLevelDataEn(), "7@312@15@5-3-2024");
    // The gift part is the same for every language; the others have their own positions.
    EXPECT_EQ(perm->getLevelDataTr(), "1@1@0@5-3-2024");
    EXPECT_EQ(perm->getLevelDataDu(), "1@1@0@5-3-2024");
    // Read from the store, not from memory.
    perm->currentLevelNo = 99;
    EXPECT_EQ(perm->getLevelDataTr(), "1@1@0@5-3-2024");
}

TEST_F(PersistenceTest, ProgressStringIsApplied) {
    startScene();
    // Each part is parsed on its own and falls back to its default, 1, 1 or 0, when it is not a
    // whole int. So "2.5@1e3@ 4 " gives 1, 1, 4: the fraction and the exponent form are refused,
    // while spaces around a number are accepted. 99999999999 exceeds int and becomes 1. A valid 0
    // is kept, as the question number in "1@0@0" shows. Fewer than three parts reject the whole
    // string.
    struct Case {
        const char* text;
        bool applied;
        int house, questionNo, index;
    } cases[] = {
        {"3@45@x", true, 3, 45, 0},
        {"7@312@15@5-3-2024", true, 7, 312, 15},
        {"1@0@0", true, 1, 0, 0},
        {"a@b@c", true, 1, 1, 0},
        {"@@", true, 1, 1, 0},
        {"2.5@1e3@ 4 ", true, 1, 1, 4},
        {"99999999999@2@3", true, 1, 2, 3},
        {"5@6", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prefs().deleteAll();
        EXPECT_EQ(perm->saveDEData(PermData::splitProgress(c.text)), c.applied);
        if (!c.applied) {
            EXPECT_TRUE(prefs().keys().empty());
            continue;
        }
        // The fallback -1 tells a missing key from a stored 0.
        EXPECT_EQ(prefs().getInt("currentLevelNoDE", -1), c.house);
        EXPECT_EQ(prefs().getInt("currentQuestionNoDE", -1), c.questionNo);
        EXPECT_EQ(prefs().getInt("currentQuestionIndexDE", -1), c.index);
        EXPECT_FALSE(prefs().hasKey("currentLevelNo"));
        // The row ending in 5-3-2024 has a fourth part; applying progress ignores it, so no gift
        // key may appear.
        EXPECT_FALSE(prefs().hasKey("claimedGiftKeyN"));
    }
}

TEST_F(PersistenceTest, ProgressStringRoundTripsForEveryLanguage) {
    startScene();
    // Every number differs, so a language that wrote into another's keys would show. Three parts
    // go in and four come out, the last being null because no gift was claimed.
    perm->saveTRData(PermData::splitProgress("2@20@3"));
    perm->saveENData(PermData::splitProgress("4@40@5"));
    perm->saveESData(PermData::splitProgress("6@60@7"));
    perm->saveDEData(PermData::splitProgress("8@80@9"));
    perm->saveDUData(PermData::splitProgress("10@100@11"));
    perm->saveRUData(PermData::splitProgress("12@120@13"));
    EXPECT_EQ(perm->getLevelDataTr(), "2@20@3@null");
    EXPECT_EQ(perm->getLevelDataEn(), "4@40@5@null");
    EXPECT_EQ(perm->getLevelDataEs(), "6@60@7@null");
    EXPECT_EQ(perm->getLevelDataDe(), "8@80@9@null");
    EXPECT_EQ(perm->getLevelDataDu(), "10@100@11@null");
    EXPECT_EQ(perm->getLevelDataRu(), "12@120@13@null");
}

}  // namespace
}  // namespace qm::test
