// The controller in the real main scene with the shipped content: start-up timing, the main
// menu, the start buttons, the play screen, and the controller's small rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/device/device.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "lang/load_manager.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"

namespace qm {
namespace {

// Drives the controller through the real main and loader scenes and checks what a player would
// see: texts, sliders, visible panels, stored preferences and log lines. A test sets its
// preferences, remote values or device language first, then loads a scene, because managers read
// them while starting; after that it moves time with advance() and settle() and acts by tap() or
// by direct calls on the managers. Objects are found by scene path. Three fixtures share this
// pattern: one for the main scene, one for the loader's language choice, and one that adds an open
// rating panel to the main-scene set-up.
class GlobalManagerTest : public test::GameFixture {
  protected:
    // The language goes into the preferences before the scene loads, so the managers find it in
    // their start. Tests that prepare progress must write keys ending in the same code, such as
    // currentLevelNoEN, before calling this.
    void startMain(const std::string& code = "EN") {
        engine().prefs().setString("gamelang", code);
        loadScene("Main");
        settle();  // the first frame runs every manager's start
    }
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        // A missing object or label comes back as a marker text, so a comparison fails with the
        // path in its message instead of crashing the test.
        if (!o) return "<missing " + path + ">";
        auto* l = o->getComponent<Label>();
        return l ? l->text() : "<no label>";
    }
    bool active(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    // The path must name an existing object with a Slider, because both lookups are dereferenced
    // directly.
    float sliderValue(const std::string& path) {
        return find(path)->getComponent<Slider>()->value();
    }
};

TEST_F(GlobalManagerTest, StartUpStepsHappenAtTheirTimes) {
    startMain();
    GlobalManager* gm = GlobalManager::instance;
    ASSERT_NE(gm, nullptr);
    advance(2.0 / 60);  // the consent step reports back over the next frames
    auto lines = Log::takeLines();
    // Gives the position of a line in the log. A line that was never logged gets lines.size(), one
    // past the last index, which is why the first step is asserted to lie below that before the
    // order is compared.
    auto at = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) - lines.begin();
    };
    ASSERT_LT(at("*** UMP PASSED!"), static_cast<long>(lines.size()));
    EXPECT_LT(at("*** UMP PASSED!"), at("*** Startup2 starting"));
    EXPECT_LT(at("*** Startup2 starting"), at("*** Startup2 Fin"));
    EXPECT_LT(at("*** Startup2 Fin"), at("*** Slider"));
    // The loading panel covers the screen; the menu is built under it at 0.5 s.
    EXPECT_TRUE(active("loaderPanel"));
    const std::string laidOut = text("@hanename");  // until the menu is built
    // The waits from here add up to 0.45, 0.55, 1.95, 3.9 and 4.0 s, so each check falls just
    // before, on or just after a step of the start-up. Changing one wait shifts all the later
    // checks.
    advance(0.45);
    EXPECT_EQ(text("@hanename"), laidOut);
    advance(0.1);
    EXPECT_EQ(text("@hanename"), "Beginners' House ");  // the English decoration ends in a blank
    EXPECT_EQ(text("@haneinfo/data"), "1/16");
    EXPECT_TRUE(active("@mainmenuAreaCanvas"));
    // The slider fills over 3.9 s, the panel goes at 4 s.
    advance(1.4);  // 1.95 s
    // Half the time in, an out-quad fill stands at three quarters.
    EXPECT_NEAR(sliderValue("@loader"), 0.75f, 0.02f);
    advance(1.95);  // 3.9 s
    EXPECT_NEAR(sliderValue("@loader"), 1.f, 1e-3);
    EXPECT_TRUE(active("loaderPanel"));
    advance(0.1);
    EXPECT_FALSE(active("loaderPanel"));
    // The loader scene looks at this same key to tell whether the game was started before.
    EXPECT_EQ(engine().prefs().getInt("sessionStart"), 1);
}

TEST_F(GlobalManagerTest, StartButtonOpensThePlayScreenOnTheCurrentClue) {
    startMain();
    // Past the 4 s at which the loading panel goes, so the menu is uncovered when the button is
    // tapped.
    advance(4.1);
    GlobalManager* gm = GlobalManager::instance;
    Question q = gm->get<QuestionBase>().getCurrentQuestion(false);
    tap("@oldStartButton");
    EXPECT_FALSE(active("@mainmenuAreaCanvas"));
    EXPECT_TRUE(active("@gameAreaCanvas"));
    EXPECT_TRUE(active("@letterAreaCanvas"));
    EXPECT_TRUE(active("@menuAreaCanvas"));
    EXPECT_EQ(text("@questionText"), q.question);
    EXPECT_EQ(text("@levelInfo"), "1/16");
    // The letter palette is picked by answer size: a size of 5 expects @palet5.
    std::string palette = "@palet" + std::to_string(q.answer.size());
    EXPECT_TRUE(active(palette));
    auto names = analytics->names();
    EXPECT_NE(std::find(names.begin(), names.end(), "level_start_TR_001"), names.end());
}

// Thousands are cut to one decimal, not rounded, and a zero decimal is dropped: 1999 gives 1.9k,
// 1050 gives 1k, and 999999 stays 999.9k instead of becoming a million. Millions keep the zero, so
// 1000000 gives 1.0M.
TEST_F(GlobalManagerTest, NumberFormatter) {
    struct {
        int in;
        const char* out;
    } cases[] = {{0, "0"},           {999, "999"},      {1000, "1k"},
                 {1050, "1k"},       {1234, "1.2k"},    {1999, "1.9k"},
                 {999999, "999.9k"}, {1000000, "1.0M"}, {2345678, "2.3M"}};
    for (auto& c : cases) EXPECT_EQ(GlobalManager::numberFormatter(c.in), c.out) << c.in;
}

// The store tells the controller what to show; the controller's screen shows it.
TEST_F(GlobalManagerTest, TheSoundSwitchAndPricesShowWhatTheStoreHolds) {
    startMain();
    PermData& perm = GlobalManager::instance->get<PermData>();
    EXPECT_EQ(perm.screen(), GlobalManager::instance);
    EXPECT_EQ(text("@adDiamondText"), "+" + std::to_string(perm.diamondAdAmount));
    EXPECT_EQ(text("@ipucuDiamondText"), std::to_string(perm.diamondIpucuCost));
    // Read before soundSet(), which flips the setting; the slider and text are then expected to
    // show the opposite state.
    const bool on = perm.sounds == 1;
    perm.soundSet();
    EXPECT_EQ(sliderValue("@soundSlider"), on ? 0.f : 1.f);
    EXPECT_EQ(text("@soundStateText"),
              on ? LanguageManager::getKapali() : LanguageManager::getAcik());
}

// The main scene without one of the controller's managers does not load, and says which.
TEST_F(GlobalManagerTest, TheMainSceneWithoutAManagerItCallsFailsToLoadNamingIt) {
    const std::string path = engine().assetPath("scenes/Main.json");
    std::ifstream in(path);
    const nlohmann::json whole = nlohmann::json::parse(in);
    for (const char* missing : {"DiamondManager", "PermData", "UMPManager", "GiftManager"}) {
        // A fresh copy for each round, so exactly one manager is absent at a time.
        nlohmann::json doc = whole;
        for (nlohmann::json& child : doc["root"]["children"]) {
            if (child.value("name", "") != "controller") continue;
            auto& comps = child["components"];
            // Edits the copy in place through the reference. The lambda reads "type" from a const
            // object, so every component of the controller must have that key.
            comps.erase(
                std::remove_if(comps.begin(), comps.end(),
                               [&](const nlohmann::json& c) { return c["type"] == missing; }),
                comps.end());
        }
        SceneLoadError error;
        EXPECT_EQ(SceneLoader::loadJson(engine(), doc, path, error), nullptr) << missing;
        EXPECT_EQ(error.file, path);
        EXPECT_EQ(error.object, "controller");
        EXPECT_EQ(error.message,
                  std::string("GlobalManager needs a ") + missing + ", which the scene lacks");
    }
    // The unedited document must load, which shows that the failures above come from the removed
    // component and not from the scene file itself.
    SceneLoadError error;
    EXPECT_NE(SceneLoader::loadJson(engine(), whole, path, error), nullptr) << error.text();
}

TEST_F(GlobalManagerTest, ASecondControllerRemovesItself) {
    startMain();
    GlobalManager* first = GlobalManager::instance;
    SceneObject* copy = scene().instantiate(first->object(), &scene().root());
    ASSERT_NE(copy, nullptr);
    // The copy removes itself while frames run, so the checks have to wait for this.
    settle();
    EXPECT_EQ(GlobalManager::instance, first);
    EXPECT_EQ(scene().find("controller"), &first->object());
}

TEST_F(GlobalManagerTest, StartButtonsFollowTheRemoteValues) {
    // Set before the scene loads. With newmainstart at 5, level 4 still gets the single button,
    // while level 5 already gets the multi button and the daily puzzle: the limit is inclusive.
    remote->remoteValues = {{"newmain", 1}, {"newmainstart", 5}};
    engine().prefs().setInt("currentLevelNoEN", 4);
    startMain();
    advance(4.1);
    GlobalManager* gm = GlobalManager::instance;
    gm->mainModifier();
    EXPECT_FALSE(active("@oldStartButton"));
    EXPECT_TRUE(active("@singleStartButton"));
    EXPECT_FALSE(active("@multiStartButton"));
    EXPECT_FALSE(active("@dailyPuzzleButton"));
    gm->get<PermData>().currentLevelNo = 5;
    // Changing the level alone does not refresh the menu here; mainModifier() is called again to
    // choose the buttons.
    gm->mainModifier();
    EXPECT_FALSE(active("@singleStartButton"));
    EXPECT_TRUE(active("@multiStartButton"));
    EXPECT_TRUE(active("@dailyPuzzleButton"));
}

TEST_F(GlobalManagerTest, WithoutTheNewMenuOnlyTheOldStartButtonShows) {
    startMain();
    advance(4.1);
    EXPECT_TRUE(active("@oldStartButton"));
    EXPECT_FALSE(active("@singleStartButton"));
    EXPECT_FALSE(active("@multiStartButton"));
    EXPECT_FALSE(active("@dailyPuzzleButton"));
}

TEST_F(GlobalManagerTest, LibraryHouseShowsItsPictureAndAFinishedGameAFullBar) {
    engine().prefs().setInt("currentLevelNoEN", 23);
    engine().prefs().setInt("currentQuestionIndexEN", 3);
    startMain();
    advance(0.6);
    GlobalManager* gm = GlobalManager::instance;
    // Library houses start at 21 and have their own picture list, so house 23 uses index 23 - 21 =
    // 2.
    EXPECT_EQ(find("@haneimg")->getComponent<Image>()->sprite(), gm->haneImgs2[2]);
    gm->get<PermData>().gameFinished = 1;
    // A finished game fills both bars whatever the question index, which is still 3 here.
    gm->calculateProgressBar(0);
    EXPECT_FLOAT_EQ(sliderValue("@progressBarSliderMain"), 1.f);
    EXPECT_FLOAT_EQ(sliderValue("@progressBarSlider"), 1.f);
    gm->get<PermData>().gameFinished = 0;
    gm->calculateProgressBar(1);
    int count = gm->get<QuestionBase>().getCurrentSetQuestionCount();
    // The stored index 3 plus the argument 1 gives 4 questions done; in a house of 16 the bar
    // would stand at 0.25.
    EXPECT_FLOAT_EQ(sliderValue("@progressBarSlider"), 4.f / static_cast<float>(count));
}

TEST_F(GlobalManagerTest, MissingContentStopsTheStartWithAClearLine) {
    test::TempDir empty;
    PermData::setContentDirOverride(empty.path());
    startMain();
    // The override is static and would outlast this test, so it is taken back as soon as the start
    // has run.
    PermData::setContentDirOverride("");
    auto lines = Log::takeLines();
    bool said = false;
    for (auto& l : lines) said = said || l.find("no puzzle content") != std::string::npos;
    EXPECT_TRUE(said);
    // Well past the 4 s at which a normal start removes the panel.
    advance(5);
    // The game does not go on to an empty menu.
    EXPECT_TRUE(active("loaderPanel"));
    tap("@oldStartButton");
    EXPECT_FALSE(active("@gameAreaCanvas"));
}

// The loader scene's first-run language choice.
class LoaderTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        // Resets the device language so that one test's choice does not carry over to the next.
        setDeviceLanguage("");
        EngineFixture::TearDown();
    }
};

TEST_F(LoaderTest, DeviceLanguagesPickTheirCodeAndLoadTheMainScene) {
    struct {
        const char* device;
        const char* code;
    } cases[] = {{"tr", "TR"}, {"de", "DE"}, {"en", "EN"}, {"es", "ES"}, {"ru", "RU"}};
    for (auto& c : cases) {
        // Each round must look like a first launch; otherwise the language stored by the previous
        // round would still be there.
        engine().prefs().deleteAll();
        setDeviceLanguage(c.device);
        loadScene("Loader");
        settle();
        EXPECT_FALSE(find("langSelectArea")->activeSelf()) << c.device;
        EXPECT_EQ(engine().prefs().getString("gamelang"), c.code);
        // The main scene arrives some frames later. The limit of ten tries makes a load that never
        // finishes fail the check below instead of hanging the test.
        for (int i = 0; i < 10 && engine().scenes().activeName() != "Main"; ++i) settle();
        EXPECT_EQ(engine().scenes().activeName(), "Main") << c.device;
    }
}

TEST_F(LoaderTest, OtherLanguagesAskUnlessTheGameWasStartedBefore) {
    for (const char* device : {"fr", "nl", ""}) {
        engine().prefs().deleteAll();
        setDeviceLanguage(device);
        loadScene("Loader");
        advance(1);
        EXPECT_TRUE(find("langSelectArea")->activeInHierarchy()) << device;
        EXPECT_FALSE(engine().prefs().hasKey("gamelang"));
        EXPECT_EQ(engine().scenes().activeName(), "Loader");
    }
    // A button fixes the language and loads the main scene.
    tap("langSelectArea/buttons/langDU");
    // The tap above acts on the loader scene left open by the last round of the loop.
    EXPECT_EQ(engine().prefs().getString("gamelang"), "DU");
    for (int i = 0; i < 10 && engine().scenes().activeName() != "Main"; ++i) settle();
    EXPECT_EQ(engine().scenes().activeName(), "Main");

    engine().prefs().deleteAll();
    // An earlier session without a stored language: the loader does not ask, even for a device
    // language it has no code for, and settles on TR.
    engine().prefs().setInt("sessionStart", 3);
    setDeviceLanguage("fr");
    loadScene("Loader");
    settle();
    EXPECT_EQ(engine().prefs().getString("gamelang"), "TR");
    EXPECT_FALSE(find("langSelectArea")->activeSelf());
}

// The bar shows progress divided by 0.9, capped at 1: 0.45 gives 0.5, and 1.0 would give 1.11 but
// stays at 1.
TEST(LoadManager, TheBarReachesFullWhenLoadingReportsNinetyPercent) {
    EXPECT_FLOAT_EQ(LoadManager::sliderValueFor(0.f), 0.f);
    EXPECT_FLOAT_EQ(LoadManager::sliderValueFor(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(LoadManager::sliderValueFor(0.9f), 1.f);
    EXPECT_FLOAT_EQ(LoadManager::sliderValueFor(1.f), 1.f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

class RateUsTest : public GlobalManagerTest {
  protected:
    // Switches the panel on directly once the loading panel is gone, so these tests do not depend
    // on when the game itself would show it.
    void openPanel() {
        startMain();
        advance(4.1);
        find("@rateUsPanel")->setActive(true);
    }
};

TEST_F(RateUsTest, LowRatingEndsThePromptsWithoutTheStorePage) {
    openPanel();
    Device::setUrlOpener("true");
    // The star has to be tapped before the yes button, since sending without a choice counts as
    // five stars.
    tap("@rateUsPanel/button3");
    tap("@rateYesButton");
    EXPECT_FALSE(active("@rateUsPanel"));
    EXPECT_EQ(engine().prefs().getInt("rateus"), 1);
    EXPECT_TRUE(GlobalManager::instance->get<PermData>().rateUsClicked);
    EXPECT_EQ(Device::lastOpenedUrl(), "");
    // The stars show the choice.
    EXPECT_FLOAT_EQ(find("@rateUsPanel/button3")->alpha(), 1.f);
    EXPECT_LT(find("@rateUsPanel/button4")->alpha(), 0.5f);
}

// Only the flag in PermData is set. The rateus preference, which sending a rating writes as 1,
// stays absent, so nothing lasting records the answer.
TEST_F(RateUsTest, LaterClosesForThisLaunchOnly) {
    openPanel();
    tap("@rateLaterButton");
    EXPECT_FALSE(active("@rateUsPanel"));
    EXPECT_FALSE(engine().prefs().hasKey("rateus"));
    EXPECT_TRUE(GlobalManager::instance->get<PermData>().rateUsClicked);
}

TEST_F(RateUsTest, SendingWithoutChoosingCountsAsFiveStars) {
    openPanel();
    tap("@rateYesButton");
    EXPECT_FALSE(active("@rateUsPanel"));
    EXPECT_EQ(engine().prefs().getInt("rateus"), 1);
    auto lines = Log::takeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SENT!!"), lines.end());
}

}  // namespace
}  // namespace qm
