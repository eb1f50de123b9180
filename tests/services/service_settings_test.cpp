/*
 * Checks that ServiceSettings always yields a usable value: a wrong type, a broken file or an
 * unreadable path gives the default and one log line, while something merely absent gives the
 * default silently. The first test feeds JSON text directly, and the second goes through the file
 * at defaultPath inside a temporary folder. Both rely on countLines, which empties the log, so the
 * order of the checks matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/log/log.hpp"
#include "services/service_settings.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

// Taking the lines removes them, so each call sees only what was logged since the one before, and
// lines that do not match are dropped as well.
int countLines(const std::string& part) {
    int n = 0;
    for (const std::string& l : Log::takeLines())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

TEST(ServiceSettingsTest, ReadsTypedValuesAndFallsBackOnWrongTypes) {
    // Discards whatever earlier tests in the same process have logged.
    Log::takeLines();
    ServiceSettings s = ServiceSettings::fromJsonText(R"({
        "remoteConfigUrl": "http://127.0.0.1:9/config.json",
        "gameServerHost": "games.example",
        "remoteConfigMinFetchIntervalSeconds": 5,
        "consentRequired": true,
        "port": 6087.0,
        "badInt": "seven", "badBool": 1, "huge": 1e30, "nothing": null
    })");
    EXPECT_EQ(s.remoteConfigUrl(), "http://127.0.0.1:9/config.json");
    EXPECT_EQ(s.getString("gameServerHost"), "games.example");
    EXPECT_DOUBLE_EQ(s.remoteConfigMinFetchIntervalSeconds(), 5.0);
    EXPECT_TRUE(s.consentRequired());
    // 6087.0 is a whole number, so it passes as an integer without a log line.
    EXPECT_EQ(s.getInt("port", 1), 6087);
    EXPECT_EQ(countLines("settings:"), 0);

    EXPECT_EQ(s.getInt("badInt", 3), 3);
    EXPECT_FALSE(s.getBool("badBool", false));
    // 1e30 does not fit an int, so it counts as a wrong type and gives the default instead of a
    // clamped value.
    EXPECT_EQ(s.getInt("huge", 4), 4);
    EXPECT_EQ(countLines("settings:"), 3);

    // Absent and null are the default without a word.
    EXPECT_EQ(s.getString("nothing", "d"), "d");
    EXPECT_EQ(s.getString("absent", "d"), "d");
    EXPECT_FALSE(s.has("nothing"));
    EXPECT_EQ(countLines("settings:"), 0);
}

TEST(ServiceSettingsTest, FileRules) {
    test::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    // Built from XDG_CONFIG_HOME, so the variable has to be set first.
    const std::string path = ServiceSettings::defaultPath();
    EXPECT_EQ(path, dir.path() + "/quillmere/settings.json");
    Log::takeLines();

    // No file: defaults, nothing logged.
    ServiceSettings none = ServiceSettings::load();
    EXPECT_EQ(none.remoteConfigUrl(), "");
    EXPECT_DOUBLE_EQ(none.remoteConfigMinFetchIntervalSeconds(), 60.0);
    EXPECT_FALSE(none.consentRequired());
    EXPECT_EQ(countLines("settings"), 0);

    std::filesystem::create_directories(dir.path() + "/quillmere");
    // In order: a truncated object, valid JSON that is not an object, an empty file, and bytes
    // that are not valid UTF-8.
    for (const char* broken : {"{\"remoteConfigUrl\": ", "[1, 2]", "", "\xff\xfe"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // load() reads it.
        std::ofstream(path, std::ios::trunc) << broken;
        ServiceSettings s = ServiceSettings::load();
        EXPECT_EQ(s.remoteConfigUrl(), "") << broken;
        EXPECT_EQ(countLines("is not a JSON object; using the defaults"), 1) << broken;
    }

    std::ofstream(path, std::ios::trunc) << R"({"remoteConfigUrl": "/tmp/remote.json"})";
    EXPECT_EQ(ServiceSettings::load().remoteConfigUrl(), "/tmp/remote.json");

    // What is not a small regular file is refused before it is read: a folder, a FIFO (which
    // would block the start until something writes to it) and a file of many megabytes.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> refused{
        {"folder", [&] { std::filesystem::create_directories(path); }, "not a regular file"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"huge",
         [&] {
             std::ofstream out(path, std::ios::binary);
             // The document is valid and names a URL, so the empty URL expected below shows that
             // its content was not used. This opening text plus kMaxFileBytes of padding takes it
             // over the limit.
             out << R"({"remoteConfigUrl": "/tmp/remote.json", "pad": ")";
             out << std::string(ServiceSettings::kMaxFileBytes, 'x') << "\"}";
         },
         "larger than"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, since mkfifo fails on a path that exists.
        std::filesystem::remove_all(path);
        c.make();
        EXPECT_EQ(ServiceSettings::load().remoteConfigUrl(), "");
        EXPECT_EQ(countLines(std::string("cannot be read (") + c.reason), 1);
    }
    std::filesystem::remove_all(path);
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qm
