/*
 * Boots the real main scene for tests of the play screen and gives them short ways to look at it.
 * startMain() comes first: it stores the language, loads the scene, waits for the menu and fills
 * the four pointers that the tests then share. After that, tests press buttons or call handlers by
 * name, and read labels, visibility and recorded analytics events through the other helpers.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm::test {

// The real main scene with the shipped content, and local analytics that record what was sent.
class HintsTest : public GameFixture {
  protected:
    // Loads "Main" and lets the start-up finish (menu built, loading panel gone).
    void startMain(const std::string& code = "EN") {
        // Stored before the scene loads, so that code reading the language during start-up already
        // finds it.
        engine().prefs().setString("gamelang", code);
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        // A failed ASSERT ends this helper but not the test that called it.
        ASSERT_NE(gm, nullptr);
        perm = gm->find<PermData>();
        store = gm->find<QuestionBase>();
        buttons = gm->find<GameButtonsManager>();
        ASSERT_NE(buttons, nullptr);
    }

    void call(const std::string& handler, const std::string& arg = {}) {
        ASSERT_TRUE(scene().handlers().call(handler, arg)) << handler;
        settle();
    }

    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        if (!o) return "<missing " + path + ">";
        auto* l = o->getComponentInChildren<Label>();
        return l ? l->text() : "<no label>";
    }
    bool active(const std::string& path) {
        // A missing object counts as inactive; a present one also needs its parents active.
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    bool logged(const std::string& event) {
        auto names = analytics->names();
        return std::find(names.begin(), names.end(), event) != names.end();
    }

    GlobalManager* gm = nullptr;
    PermData* perm = nullptr;
    QuestionBase* store = nullptr;
    GameButtonsManager* buttons = nullptr;
};

}  // namespace qm::test
