// The layers hold: the engine and the platform include nothing of the game, and neither do the
// engine's tests (their programs link only the engine and the platform; a header-only game
// file would slip past the linker, so the includes are read here).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine/engine_test.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(QM_SOURCE_ASSET_DIR).parent_path();

// The game's folders under src/: managers, services, the app and the server.
const char* const kGameFolders[] = {"game",  "persistence", "lang",     "net", "rewards", "daily",
                                    "ranks", "ui",          "services", "app", "server"};

// The file an include line names ("game/x.hpp" of `#  include <game/x.hpp>`), or "".
std::string includedFile(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
    const size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

// Every "#include" of a game folder in the C++ files under `dirs`, as "file:line: text".
// `also` names further include prefixes that are out of bounds there.
std::vector<std::string> gameIncludes(const fs::path& root, const std::vector<std::string>& dirs,
                                      const std::vector<std::string>& also = {}) {
    std::vector<std::string> found;
    for (const std::string& dir : dirs) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string target = includedFile(line);
                if (target.empty()) continue;
                bool bad = false;
                for (const char* folder : kGameFolders)
                    bad = bad || target.rfind(std::string(folder) + "/", 0) == 0;
                for (const std::string& prefix : also) bad = bad || target.rfind(prefix, 0) == 0;
                if (bad)
                    found.push_back(fs::relative(entry.path(), root).string() + ":" +
                                    std::to_string(n) + ": " + line);
            }
        }
    }
    return found;
}

std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "\n";
    return out;
}

TEST(IncludeRules, EngineAndPlatformIncludeNothingOfTheGame) {
    ASSERT_TRUE(fs::exists(kRoot / "src/engine/engine.hpp")) << kRoot;
    const auto found = gameIncludes(kRoot, {"src/engine", "src/platform"});
    EXPECT_TRUE(found.empty()) << lines(found);
}

TEST(IncludeRules, EngineTestsIncludeNothingOfTheGame) {
    std::vector<std::string> dirs = {"tests/support/engine"};
    for (const auto& entry : fs::directory_iterator(kRoot / "tests"))
        if (entry.is_directory() && entry.path().filename().string().rfind("engine_", 0) == 0)
            dirs.push_back("tests/" + entry.path().filename().string());
    // The game's test support (its fixtures and service doubles) is off limits too.
    std::vector<std::string> found =
        gameIncludes(kRoot, dirs, {"support/engine_fixture", "support/game_"});
    EXPECT_TRUE(found.empty()) << lines(found);
}

TEST(IncludeRules, TheCheckSeesEveryWayOfWritingAnInclude) {
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "src/engine/scene");
    std::ofstream(root / "src/engine/scene/a.cpp") << "#include \"engine/log/log.hpp\"\n"
                                                      "// #include \"game/not_code.hpp\"\n"
                                                      "#include \"game/global_manager.hpp\"\n"
                                                      "  #  include <lang/lang.hpp>\n"
                                                      "#include \"uix/fine.hpp\"\n";
    std::ofstream(root / "src/engine/scene/b.hpp") << "#include \"services/services.hpp\"\n";
    std::ofstream(root / "src/engine/scene/notes.txt") << "#include \"app/app.hpp\"\n";
    auto found = gameIncludes(root, {"src/engine"});
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "src/engine/scene/a.cpp:3: #include \"game/global_manager.hpp\"",
                         "src/engine/scene/a.cpp:4:   #  include <lang/lang.hpp>",
                         "src/engine/scene/b.hpp:1: #include \"services/services.hpp\""}));
}

}  // namespace
}  // namespace qm
