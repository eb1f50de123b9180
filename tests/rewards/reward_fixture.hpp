#pragma once
#include <chrono>
#include <string>

#include "engine/device/device.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "persistence/perm_data.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/services.hpp"
#include "support/game_fixture.hpp"

namespace qm::test {

// The real main scene with a scripted ad network, on a fixed device clock.
class RewardFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ads = &Services::setAds(std::make_unique<ScriptedAdNetwork>());
        clock_ = std::chrono::system_clock::from_time_t(1773172800);  // 2026-03-10 20:00 UTC
        Device::setFixedTime(clock_);
    }
    void TearDown() override {
        Device::clearTimeOverride();
        GameFixture::TearDown();
    }
    void later(double seconds) {
        clock_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds));
        Device::setFixedTime(clock_);
    }
    void startMain() {
        engine().prefs().setString("gamelang", "EN");
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        // The rate-us prompt would cover the play screen at its questions.
        for (const char* k : {"RateScreenShowLevelAndroid1", "RateScreenShowLevelAndroid2",
                              "RateScreenShowLevelAndroid3"})
            remoteValue(k, -1);
    }
    void play() {
        gm->startGame();
        settle();
    }
    // A remote value as the service would now answer it.
    void remoteValue(const std::string& key, double v) { remote->defaults[key] = v; }
    // One move to the next question, as after a right answer outside a set panel.
    void nextQuestion() {
        gm->goNext();
        settle();
    }
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        Label* l = o ? o->getComponentInChildren<Label>() : nullptr;
        return l ? l->text() : "<no label at " + path + ">";
    }
    bool shown(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    int diamonds() { return gm->get<PermData>().diamonds; }

    GlobalManager* gm = nullptr;
    ScriptedAdNetwork* ads = nullptr;
    std::chrono::system_clock::time_point clock_;
};

}  // namespace qm::test
