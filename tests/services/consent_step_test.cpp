/*
 * Runs the consent step of the launch against fake and local consent services and checks that it
 * hands over exactly once. Each test installs a consent service, loads a scene with a UMPManager,
 * starts the step and then runs frames, because the handover happens on a later frame and not
 * inside the start call. The handover is seen through its log line, which passes() counts. Errors,
 * a refused ad permission or a missing form must not stop the launch; only a form that is still
 * open may hold it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "game/fbase_manager.hpp"
#include "game/global_manager.hpp"
#include "services/consent/fake_consent.hpp"
#include "services/consent/local_consent.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/ump_manager.hpp"
#include "services_test_support.hpp"

namespace qm {
namespace {

class ConsentStepTest : public test::ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        remote_ = &Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
    }
    // Only the lines since the last clear count.
    UMPManager& loadController(bool withController = true) {
        // The scene has no GlobalManager of its own, so withController alone decides whether the
        // step finds one to continue with.
        Scene& s = loadSceneJson(R"({"name": "Main", "root": {"name": "root", "children": [
            {"name": "controller", "components": [{"type": "FBaseManager"}, {"type": "UMPManager"}]}]}})");
        // The hand-made controller of an earlier scene was never awoken by it, so it did not
        // clear itself.
        GlobalManager::instance = nullptr;
        SceneObject* o = s.find("controller");
        if (withController) {
            GlobalManager& gm = o->addComponent<GlobalManager>();
            // The component is added by hand after loading, so awake() is called by hand too,
            // before settle() runs the scene.
            gm.awake();
        }
        settle();
        return *o->getComponent<UMPManager>();
    }
    int passes() { return logCount("*** UMP PASSED!"); }

    FakeRemoteConfig* remote_ = nullptr;
};

TEST_F(ConsentStepTest, NoFormRequiredLetsTheLaunchGoOnAtOnce) {
    Services::setConsent(std::make_unique<LocalConsent>());
    UMPManager& ump = loadController();
    ump.startGoogleUMP();
    // Never inside the call; the next frames hand over.
    EXPECT_FALSE(ump.finished());
    EXPECT_EQ(passes(), 0);
    frames(2);
    EXPECT_TRUE(ump.finished());
    EXPECT_EQ(passes(), 1);
    EXPECT_TRUE(Services::consent().canRequestAds());

    // A second start does not run the launch twice.
    log_.clear();
    // The step is already finished here, so starting it through the other entry point must not log
    // a second pass.
    ump.startConsent();
    frames(3);
    EXPECT_EQ(passes(), 0);
}

TEST_F(ConsentStepTest, EveryEndOfTheStepReachesAfterUmpOnce) {
    // One way for the step to end. formRequests is how often the form must be asked for, and a
    // null errorLine means that no error line is checked.
    struct Case {
        const char* what;
        std::optional<std::string> updateError;
        std::optional<std::string> formError;
        int formRequests;
        const char* errorLine;
    };
    // A failed update skips the form, hence 0 form requests. A failed form was asked for once,
    // hence 1. All three cases still pass exactly once.
    const std::vector<Case> cases = {
        {"no errors", std::nullopt, std::nullopt, 1, nullptr},
        {"update fails", std::string("no network"), std::nullopt, 0,
         "Consent update error: no network"},
        {"form fails", std::nullopt, std::string("form broke"), 1,
         "Consent form error: form broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each case starts the request counts from zero.
        auto& consent = Services::setConsent(std::make_unique<FakeConsent>());
        consent.updateError = c.updateError;
        consent.formError = c.formError;
        consent.adsAllowed = false;  // the launch goes on even so
        UMPManager& ump = loadController();
        // Pulling before clearing keeps lines logged while the scene loaded out of the counts
        // below.
        pullLog();
        log_.clear();
        ump.startGoogleUMP();
        frames(3);
        EXPECT_EQ(consent.updateRequests, 1);
        EXPECT_EQ(consent.formRequests, c.formRequests);
        EXPECT_EQ(passes(), 1);
        if (c.errorLine) {
            EXPECT_EQ(logCount(c.errorLine), 1);
        }
    }
}

TEST_F(ConsentStepTest, AnOpenFormHoldsTheLaunchUntilItCloses) {
    auto& consent = Services::setConsent(std::make_unique<FakeConsent>());
    consent.holdForm = true;
    UMPManager& ump = loadController();
    ump.startGoogleUMP();
    // No timeout may end the wait: the form is still open after this long stretch and nothing has
    // been handed over.
    advance(30);
    EXPECT_TRUE(consent.formOpen());
    EXPECT_EQ(passes(), 0);
    consent.finishForm();
    frames(2);
    EXPECT_EQ(passes(), 1);
}

TEST_F(ConsentStepTest, ARequiredFormWithoutAScreenDoesNotHangTheLaunch) {
    // The argument makes a form required. With no presenter set nobody could ever close one, so
    // the step takes it as a form error and goes on.
    Services::setConsent(std::make_unique<LocalConsent>(true));
    UMPManager& ump = loadController();
    ump.startGoogleUMP();
    frames(3);
    EXPECT_EQ(logCount("Consent form error: no consent form is available"), 1);
    EXPECT_EQ(passes(), 1);
}

TEST_F(ConsentStepTest, ARequiredFormShownByItsPresenter) {
    auto& consent = Services::setConsent(std::make_unique<LocalConsent>(true));
    LocalConsent::Done close;
    // The presenter only stores the callback, which leaves the form open until the test calls
    // close. The lambda holds close by reference, so it must not run after this test ends.
    consent.setFormPresenter([&](LocalConsent::Done finished) { close = std::move(finished); });
    UMPManager& ump = loadController();
    ump.startGoogleUMP();
    frames(3);
    ASSERT_TRUE(close);
    EXPECT_FALSE(consent.canRequestAds());
    EXPECT_EQ(passes(), 0);
    // An empty optional means the form closed without an error. Only then may ads be requested and
    // the launch continue.
    close(std::nullopt);
    close(std::nullopt);  // a second answer is ignored
    frames(2);
    EXPECT_EQ(passes(), 1);
    EXPECT_TRUE(consent.canRequestAds());
}

TEST_F(ConsentStepTest, WithoutAControllerTheStepEndsWithALogLine) {
    Services::setConsent(std::make_unique<LocalConsent>());
    // GlobalManager::instance stays null here. The step must still count as finished instead of
    // waiting for a controller.
    UMPManager& ump = loadController(false);
    ump.startGoogleUMP();
    frames(2);
    EXPECT_TRUE(ump.finished());
    EXPECT_EQ(logCount("no controller to continue"), 1);
}

}  // namespace
}  // namespace qm
