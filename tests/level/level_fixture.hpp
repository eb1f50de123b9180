#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "game/register_level_components.hpp"
#include "persistence/perm_data.hpp"
#include "persistence/register_persistence_components.hpp"
#include "support/engine_fixture.hpp"

namespace qm::test {

// A headless scene holding the controller (game state, question store, presenter), the play
// screen and the letter area as the game ships them, and a main-menu level label.
class LevelTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerPersistenceComponents();
        registerLevelComponents();
        Log::takeLines();
    }

    void TearDown() override {
        GlobalManager::instance = nullptr;
        EngineFixture::TearDown();
    }

    // Builds the scene; the stored language code, when given, is set first.
    void startScene(const std::string& code = {}) {
        if (!code.empty()) engine().prefs().setString("gamelang", code);
        nlohmann::json doc = {
            {"name", "Main"},
            {"templateFiles", {"styles/theme.json"}},
            // The screens' buttons lead to managers this small scene leaves out.
            {"lenientHandlers", true},
            {"root",
             {{"name", "Main"},
              {"children",
               {{{"name", "controller"},
                 {"components",
                  {{{"type", "PermData"}},
                   {{"type", "QuestionBase"}},
                   {{"type", "LevelManager"}}}}},
                {{"name", "mainLevelText"}, {"components", {{{"type", "Label"}}}}},
                {{"include", "main/play_area.json"}},
                {{"include", "main/letter_area.json"}}}}}}};
        loadSceneJson(doc.dump());
        SceneObject* controller = find("controller");
        ASSERT_NE(controller, nullptr);
        perm = controller->getComponent<PermData>();
        store = controller->getComponent<QuestionBase>();
        level = controller->getComponent<LevelManager>();
        ASSERT_NE(perm, nullptr);
        ASSERT_NE(store, nullptr);
        ASSERT_NE(level, nullptr);
    }

    // A controller outside the scene that only carries the main level label, as the
    // presenter sees it through GlobalManager::instance.
    GlobalManager& controllerWithMainLabel() {
        // Inactive, so the scene never starts it; in the scene, so it finds the scene's managers.
        SceneObject& holder = scene().root().createChild("controllerStandIn");
        holder.setActive(false);
        GlobalManager& gm = holder.addComponent<GlobalManager>();
        gm.mainLevelText = find("mainLevelText")->getComponent<Label>();
        GlobalManager::instance = &gm;
        return gm;
    }

    Label* label(const std::string& path) {
        SceneObject* o = find(path);
        return o ? o->getComponent<Label>() : nullptr;
    }

    // The letters on a palette's buttons, in button order.
    std::string paletLetters(SceneObject* palet) {
        std::string out;
        for (const auto& letter : palet->children())
            out += letter->findPath("button/Text")->getComponent<Label>()->text();
        return out;
    }

    static std::string sorted(std::string s) {
        std::sort(s.begin(), s.end());
        return s;
    }

    static bool anyLineContains(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    PermData* perm = nullptr;
    QuestionBase* store = nullptr;
    LevelManager* level = nullptr;
};

}  // namespace qm::test
