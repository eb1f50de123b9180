// The consent question at launch: where consent is required the launch waits on the loading
// panel for the game's own question, stores the answer, asks only once, and the settings can
// still change it.
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "menus/menu_fixture.hpp"
#include "services/consent/local_consent.hpp"
#include "services/ump_manager.hpp"

namespace qm::test {
namespace {

class LaunchConsentTest : public MenuTest {
  protected:
    // Shown and drawn after (so above) the loading panel.
    bool questionOnTop() {
        SceneObject* question = scene().findByName("consent");
        SceneObject* loader = scene().findByName("loaderPanel");
        if (!question || !loader || !question->activeInHierarchy()) return false;
        return question->parent() == loader->parent() &&
               question->siblingIndex() > loader->siblingIndex();
    }
    void launch() {
        engine().prefs().setString("gamelang", "EN");
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
    }
};

TEST_F(LaunchConsentTest, TheLaunchWaitsForTheAnswerAndAsksOnce) {
    for (auto [answer, stored] : {std::pair{"@izinHayirButton", 0}, {"@izinEvetButton", 1}}) {
        SCOPED_TRACE(answer);
        engine().prefs().deleteKey("consent");
        auto& consent = Services::setConsent(std::make_unique<LocalConsent>(true));
        launch();
        ASSERT_TRUE(questionOnTop());
        advance(30.0);  // no answer, no launch
        EXPECT_FALSE(gm->get<UMPManager>().finished());
        EXPECT_TRUE(active("@loaderPanel"));
        EXPECT_FALSE(consent.canRequestAds());

        tap(answer);
        advance(0.1);
        EXPECT_TRUE(gm->get<UMPManager>().finished());
        EXPECT_FALSE(active("@consent"));
        EXPECT_EQ(engine().prefs().getInt("consent", -1), stored);
        EXPECT_TRUE(consent.canRequestAds());
        // The question went back to its place among the menus' panels.
        EXPECT_NE(scene().findByName("consent")->parent(),
                  scene().findByName("loaderPanel")->parent());
    }

    // Next launch: the stored answer stands, nothing is asked.
    Services::setConsent(std::make_unique<LocalConsent>(true));
    launch();
    EXPECT_FALSE(active("@consent"));
    EXPECT_TRUE(gm->get<UMPManager>().finished());

    // The settings still change it.
    advance(2.0);
    tap("@settingsButton");
    tap("@izinButtonButton");
    ASSERT_TRUE(active("@consent"));
    advance(0.4);
    tap("@izinHayirButton");
    EXPECT_EQ(engine().prefs().getInt("consent", -1), 0);
}

TEST_F(LaunchConsentTest, TheBackKeyAnswersNoInsteadOfStrandingTheLaunch) {
    engine().prefs().deleteKey("consent");
    Services::setConsent(std::make_unique<LocalConsent>(true));
    launch();
    ASSERT_TRUE(questionOnTop());
    backKey();
    advance(0.1);
    EXPECT_FALSE(active("@consent"));
    EXPECT_TRUE(gm->get<UMPManager>().finished());
    EXPECT_EQ(engine().prefs().getInt("consent", -1), 0);
}

TEST_F(LaunchConsentTest, WithoutTheSettingNothingIsAsked) {
    engine().prefs().deleteKey("consent");
    Services::setConsent(std::make_unique<LocalConsent>(false));
    launch();
    EXPECT_FALSE(active("@consent"));
    EXPECT_TRUE(gm->get<UMPManager>().finished());
    EXPECT_EQ(engine().prefs().getInt("consent", -1), -1);
}

}  // namespace
}  // namespace qm::test
