/*
 * Checks that erasing clears both the preferences and the secure store, whether it is triggered by
 * enabling the DataRemover component or by calling eraseAll directly. The component acts on each
 * activation, so the first test switches it off, stores new values and switches it on again.
 */
#include "persistence/data_remover.hpp"
#include "engine/secure/secure_store.hpp"
#include "persistence_fixture.hpp"

namespace qm::test {
namespace {

TEST_F(PersistenceTest, DataRemoverErasesEverythingEachTimeItIsEnabled) {
    prefs().setString("gamelang", "EN");
    prefs().setInt("diamonds", 10);
    prefs().setString("zvqdataEN", "cached");
    engine().secure().setString("password", "pw");
    loadSceneJson(R"({"name": "Main", "root": {"name": "root", "children": [
        {"name": "remover", "active": false, "components": [{"type": "DataRemover"}]}]}})");
    // The three keys are still there because the object starts inactive; loading the scene alone
    // erases nothing.
    EXPECT_EQ(prefs().keys().size(), 3u);
    logLines();

    find("remover")->setActive(true);
    EXPECT_TRUE(prefs().keys().empty());
    EXPECT_FALSE(engine().secure().hasKey("password"));
    EXPECT_TRUE(anyLineStartsWith(logLines(), "DATA REMOVED!"));

    find("remover")->setActive(false);
    prefs().setInt("sessionStart", 3);
    engine().secure().setString("accessToken", "at");
    find("remover")->setActive(true);
    EXPECT_TRUE(prefs().keys().empty());
    EXPECT_FALSE(engine().secure().hasKey("accessToken"));

    // The secure store takes new values after an erase.
    EXPECT_TRUE(engine().secure().setString("password", "new"));
    EXPECT_EQ(engine().secure().getString("password"), "new");
}

TEST_F(PersistenceTest, FullEraseStartsTheGameAfreshNextTime) {
    startScene();
    perm->initPermData();
    // 12 differs from the default of 250, so reading 250 after the restart shows that the saved
    // value is gone.
    perm->diamonds = 12;
    perm->savePermData();
    const std::string oldUid = perm->uid;
    DataRemover::eraseAll(engine());
    EXPECT_TRUE(prefs().keys().empty());

    restart();
    startScene();
    perm->initPermData();
    EXPECT_EQ(perm->diamonds, 250);
    EXPECT_FALSE(perm->uid.empty());
}

}  // namespace
}  // namespace qm::test
