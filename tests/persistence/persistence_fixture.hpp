/*
 * Provides the fixture and helpers for the persistence tests. SetUp encodes the plain JSON files
 * into a temporary folder and points PermData at it, so a test may delete or damage shipped files
 * without touching the source data. A test then calls startScene, or startAndLoad to read the
 * state and content as well, and works through perm and store.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/content_codec.hpp"
#include "persistence/perm_data.hpp"
#include "persistence/register_persistence_components.hpp"
#include "support/engine_fixture.hpp"

namespace qm::test {

// Reads in binary so that bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline HouseMap housesFromJson(const std::string& text) {
    HouseMap houses;
    auto doc = nlohmann::json::parse(text);
    for (auto& [key, list] : doc.items()) {
        // The house entry is created before its questions are read, so an empty list still yields
        // a house. A key that is not a number makes stoi throw.
        auto& out = houses[std::stoi(key)];
        for (auto& q : list)
            out.push_back({q.at("id").get<int>(), q.at("question").get<std::string>(),
                           q.at("answer").get<std::string>()});
    }
    return houses;
}

// Houses `from`..`to` with `count` questions each, clues named "<tag> h.i".
inline HouseMap makeHouses(int from, int to, int count, const std::string& tag = "X") {
    // Ids are house times 100 plus index, so question 3 of house 21 gets 2103. A house enters the
    // map only with its first question, so a count of 0 gives an empty map.
    HouseMap houses;
    for (int h = from; h <= to; ++h)
        for (int i = 0; i < count; ++i)
            houses[h].push_back(
                {h * 100 + i, tag + " " + std::to_string(h) + "." + std::to_string(i), "KAPI"});
    return houses;
}

// A headless main scene holding one controller object with PermData and QuestionBase, and the
// fixture content (tests/data/persistence/plain) encoded into the shipped form.
class PersistenceTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerPersistenceComponents();
        namespace fs = std::filesystem;
        const fs::path plain = fs::path(QM_TEST_DATA_DIR) / "persistence" / "plain";
        for (const auto& entry : fs::directory_iterator(plain)) {
            std::ofstream out(fs::path(content_.path()) / entry.path().filename(),
                              std::ios::binary);
            out << ContentCodec::encode(housesFromJson(readWholeFile(entry.path())));
        }
        PermData::setContentDirOverride(content_.path());
        // Drops lines logged during the setup, so a test sees only its own.
        Log::takeLines();
    }

    void TearDown() override {
        // The override and the instance pointer are static and outlive the test, so they are reset
        // before the next one.
        PermData::setContentDirOverride({});
        GlobalManager::instance = nullptr;
        EngineFixture::TearDown();
    }

    Prefs& prefs() { return engine().prefs(); }

    // Builds the scene; the stored language code, when given, is set first.
    void startScene(const std::string& sceneName = "Main", const std::string& code = {}) {
        // Without a code the stored language is left alone, so it carries over a restart.
        if (!code.empty()) prefs().setString("gamelang", code);
        loadSceneJson(R"({"name": ")" + sceneName + R"(", "root": {"name": "root", "children": [
            {"name": "controller", "components": [{"type": "PermData"}, {"type": "QuestionBase"}]},
            {"name": "soundSlider", "components": [{"type": "Slider"}]},
            {"name": "soundStateText", "components": [{"type": "Label"}]},
            {"name": "adDiamondText", "components": [{"type": "Label"}]},
            {"name": "ipucuDiamondText", "components": [{"type": "Label"}]}]}})");
        // Both pointers belong to the scene just loaded, so after restart() a test has to call
        // startScene again before using them.
        perm = find("controller")->getComponent<PermData>();
        store = find("controller")->getComponent<QuestionBase>();
        ASSERT_NE(perm, nullptr);
        ASSERT_NE(store, nullptr);
    }

    // Starts the scene and runs the loader's part of the start-up: state, then content.
    bool startAndLoad(const std::string& sceneName = "Main", const std::string& code = {}) {
        startScene(sceneName, code);
        perm->initPermData();
        return perm->loadQuestions();
    }

    // Taking the lines also removes them, so a second call returns only what was logged since.
    std::vector<std::string> logLines() { return Log::takeLines(); }
    static bool anyLineStartsWith(const std::vector<std::string>& lines,
                                  const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    std::string encodedFixture(const std::string& name) {
        return readWholeFile(std::filesystem::path(content_.path()) / name);
    }
    const std::string& contentDir() const { return content_.path(); }

    PermData* perm = nullptr;
    QuestionBase* store = nullptr;

  private:
    TempDir content_;
};

}  // namespace qm::test
