#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm::test {

// The real main scene with the shipped content, the house map screen in the main menu, and
// local analytics that record what was sent.
class HintsTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Services::reset();
        analytics = &Services::setAnalytics(std::make_unique<RecordingAnalytics>());
        Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
        Log::takeLines();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Services::reset();
    }

    static nlohmann::json readJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return nlohmann::json::parse(s.str());
    }
    static bool mentions(const nlohmann::json& j, const std::string& text) {
        return j.dump().find(text) != std::string::npos;
    }

    // Loads "Main" and lets the start-up finish (menu built, loading panel gone). Until the
    // main menu file includes the house map, the map is added as the menu's last child.
    void startMain(const std::string& code = "EN") {
        engine().prefs().setString("gamelang", code);
        const std::string mainPath = engine().assetPath("scenes/Main.json");
        nlohmann::json doc = readJson(mainPath);
        const std::string menuPath = engine().assetPath("scenes/main/main_menu.json");
        nlohmann::json menu = readJson(menuPath);
        if (!mentions(doc, "hane_screen.json") && !mentions(menu, "hane_screen.json")) {
            menu["children"].push_back({{"include", "main/hane_screen.json"}});
            for (auto& child : doc["root"]["children"])
                if (child.value("include", "") == "main/main_menu.json") child = menu;
        }
        SceneLoadError error;
        auto built = SceneLoader::loadJson(engine(), doc, mainPath, error);
        ASSERT_TRUE(built) << error.text();
        engine().scenes().activate(std::move(built));
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        perm = gm->permData;
        store = gm->questionBase;
        buttons = gm->gameButtonManager;
        ASSERT_NE(buttons, nullptr);
    }

    void call(const std::string& handler, const std::string& arg = {}) {
        ASSERT_TRUE(scene().handlers().call(handler, arg)) << handler;
        settle();
    }

    // The button's own click, as a tap fires it. (A tap on the screen position can land on an
    // object scaled to zero elsewhere: such an object currently catches every point.)
    void press(const std::string& path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->click();
        settle();
    }

    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        if (!o) return "<missing " + path + ">";
        auto* l = o->getComponentInChildren<Label>();
        return l ? l->text() : "<no label>";
    }
    bool active(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    bool logged(const std::string& event) {
        auto names = analytics->names();
        return std::find(names.begin(), names.end(), event) != names.end();
    }

    RecordingAnalytics* analytics = nullptr;
    GlobalManager* gm = nullptr;
    PermData* perm = nullptr;
    QuestionBase* store = nullptr;
    GameButtonsManager* buttons = nullptr;
};

}  // namespace qm::test
