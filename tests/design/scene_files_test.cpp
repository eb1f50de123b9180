// Every key of every scene file does something: a misspelt key ("postion") or a field that its
// component does not read loads with a warning, and here any such warning fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kScenes = fs::path(QM_SOURCE_ASSET_DIR) / "scenes";

json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The object files a definition includes, as written ("main/play_area.json").
void collectIncludes(const json& def, std::set<std::string>& out) {
    if (def.is_object()) {
        if (auto it = def.find("include"); it != def.end() && it->is_string()) {
            out.insert(it->get<std::string>());
            collectIncludes(readJson(kScenes / it->get<std::string>()), out);
        }
        for (auto& [key, value] : def.items()) collectIncludes(value, out);
    } else if (def.is_array()) {
        for (const json& v : def) collectIncludes(v, out);
    }
}

class SceneFilesTest : public test::EngineFixture {};

TEST_F(SceneFilesTest, EveryScreenTemplateAndObjectFileLoadsWithoutAWarning) {
    std::set<std::string> reached;
    for (const char* name : {"Loader.json", "Main.json", "MainDU.json", "Demo.json"}) {
        SCOPED_TRACE(name);
        collectIncludes(readJson(kScenes / name), reached);
        SceneLoadError error;
        auto scene = SceneLoader::loadFile(engine(), (kScenes / name).string(), error);
        ASSERT_TRUE(scene) << error.text();
        for (const std::string& line : scene->loadWarnings()) ADD_FAILURE() << line;
    }

    // Every template of the theme, and the object files no scene includes yet, in one scene
    // of their own: a template field nobody reads is caught before a screen uses it.
    json doc = {{"name", "parts"},
                {"templateFiles", json::array({"styles/theme.json"})},
                {"lenientHandlers", true},
                {"root", {{"name", "parts"}, {"children", json::array()}}}};
    json& children = doc["root"]["children"];
    const json theme = readJson(kScenes / "styles/theme.json");
    for (auto it = theme.begin(); it != theme.end(); ++it)
        if (it.key() != "designTokens") children.push_back({{"use", it.key()}, {"name", it.key()}});
    for (const auto& entry : fs::directory_iterator(kScenes / "main")) {
        std::string rel = "main/" + entry.path().filename().string();
        if (!reached.count(rel)) children.push_back({{"include", rel}});
    }
    SceneLoadError error;
    auto parts = SceneLoader::loadJson(engine(), doc, (kScenes / "parts.json").string(), error);
    ASSERT_TRUE(parts) << error.text();
    for (const std::string& line : parts->loadWarnings()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace qm
