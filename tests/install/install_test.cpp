// The user install: the built game copied into a prefix the way `make install` does it, then
// checked where the desktop looks for it. Always a temporary prefix, never the real ~/.local.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/engine_fixture.hpp"

namespace fs = std::filesystem;

namespace {

// The parent of the asset folder is the repository root. parent_path() drops just the last
// component, so the macro must not end in a slash.
std::string repoDir() {
    return fs::path(QM_SOURCE_ASSET_DIR).parent_path().string();
}

// Inside single quotes the shell leaves everything but the quote itself alone. That one is written
// by closing the string, adding an escaped quote and reopening: it's becomes 'it'\''s'. Folder
// names such as dollar$HOME thus reach the script unexpanded.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// exitCode stays -1 when the shell could not be started or did not exit normally, so neither case
// can pass for a success.
struct ShellRun {
    int exitCode = -1;
    std::string output;
};

ShellRun shell(const std::string& cmd) {
    ShellRun run;
    // Error output joins the normal output, so a failed check can print both. In a chain such as
    // "cd / && game" the redirection applies to the last command alone.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) run.output.append(buf, n);
    // Called after the pipe is read to its end; closing it earlier could cut the command off in
    // mid-output.
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The paths are quoted but extra is not: it is passed as plain shell words, so it may hold several
// options.
ShellRun installUser(const std::string& prefix, const std::string& extra = "") {
    return shell(shellQuoted(repoDir() + "/scripts/install-user") + " --build " +
                 shellQuoted(QM_BINARY_DIR) + " --prefix " + shellQuoted(prefix) + " " + extra);
}

bool haveRsvg() {
    return shell("command -v rsvg-convert").exitCode == 0;
}

// Width and height from a PNG's header chunk; {0,0} when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // Just the first 24 bytes are needed, as they end with the height. A shorter file fails the
    // read and counts as no PNG.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    // PNG numbers have their most significant byte first: 0, 0, 1, 0 gives 256. The buffer is
    // unsigned so that bytes above 127 don't turn negative before the shift.
    auto be = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

std::map<std::string, std::string> desktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        // An '=' that was found also proves that the line is not empty, so line[0] exists. The
        // split is at the first '=', so a value may contain more of them.
        if (eq != std::string::npos && line[0] != '#' && line[0] != '[')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running, so prefix is never used while
        // empty.
        if (!haveRsvg()) GTEST_SKIP() << "rsvg-convert is not installed (make deps)";
        prefix = dir.path() + "/local";
    }
    qm::test::TempDir dir;
    std::string prefix;
};

TEST_F(InstallTest, EveryPieceLandsWhereTheDesktopLooks) {
    ShellRun run = installUser(prefix);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    fs::path root(prefix);
    fs::path bin = root / "bin/quillmere";
    ASSERT_TRUE(fs::is_regular_file(bin));
    EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);

    fs::path assets = root / "share/quillmere/assets";
    EXPECT_TRUE(fs::is_regular_file(assets / "scenes/Loader.json"));
    EXPECT_TRUE(fs::is_regular_file(assets / "scenes/Main.json"));
    EXPECT_TRUE(fs::is_regular_file(assets / "art/icon/quillmere.svg"));
    EXPECT_FALSE(fs::exists(assets / "desktop")) << "the menu entry belongs in applications only";

    for (int size : {48, 64, 128, 256}) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        auto themed = pngSize(root / ("share/icons/hicolor/" + dim + "/apps/quillmere.png"));
        EXPECT_EQ(themed, std::make_pair(size, size)) << dim;
        // The window icon comes from the game's own copy.
        auto own = pngSize(assets / ("art/icon/quillmere-" + std::to_string(size) + ".png"));
        EXPECT_EQ(own, std::make_pair(size, size)) << dim;
    }
    fs::path svg = root / "share/icons/hicolor/scalable/apps/quillmere.svg";
    ASSERT_TRUE(fs::is_regular_file(svg));
    EXPECT_NE(readAll(svg).find("<svg"), std::string::npos);

    // operator[] gives an empty string for a missing key, so an absent entry fails its comparison
    // with a readable message.
    auto entry = desktopEntry(root / "share/applications/quillmere.desktop");
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Quillmere");
    EXPECT_FALSE(entry["Comment"].empty());
    EXPECT_EQ(entry["Exec"], bin.string());
    EXPECT_EQ(entry["TryExec"], bin.string());
    EXPECT_EQ(entry["Icon"], "quillmere");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_EQ(entry["Categories"], "Game;PuzzleGame;");
}

TEST_F(InstallTest, InstalledGameRunsFromItsInstalledAssets) {
    ASSERT_EQ(installUser(prefix).exitCode, 0);
    // Mark the installed copy of the first scene: seeing the mark proves the program read it
    // and not the build folder it came from.
    fs::path loader = fs::path(prefix) / "share/quillmere/assets/scenes/Loader.json";
    std::string scene = readAll(loader);
    auto at = scene.find("\"QUILLMERE\"");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of the match: nine letters and the two quotes around them.
    scene.replace(at, 11, "\"Installed copy\"");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(loader) << scene;

    std::string script = dir.path() + "/session.txt";
    std::ofstream(script)
        << "wait 1\nexpect langSelectArea/emblem/title text Installed copy\nquit\n";
    // Started from / so that a path relative to the build folder can't work by chance. The SDL
    // drivers need neither display nor sound device, and the data folder lies in the temporary
    // one, away from a real player's saves.
    ShellRun run =
        shell("cd / && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
              shellQuoted(prefix + "/bin/quillmere") + " --script " + shellQuoted(script) +
              " --lang fr --data-dir " + shellQuoted(dir.path() + "/data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(InstallTest, ReinstallReplacesAndUninstallRemovesOnlyOurFiles) {
    ASSERT_EQ(installUser(prefix).exitCode, 0);
    fs::path root(prefix);
    // A file left in the old assets must not survive a reinstall.
    std::ofstream(root / "share/quillmere/assets/stale.txt") << "old";
    // Somebody else's menu entry and icon share the folders with ours.
    std::ofstream(root / "share/applications/other.desktop") << "[Desktop Entry]\n";
    std::ofstream(root / "share/icons/hicolor/64x64/apps/other.png") << "png";

    ASSERT_EQ(installUser(prefix).exitCode, 0);
    EXPECT_FALSE(fs::exists(root / "share/quillmere/assets/stale.txt"));
    // The assets folder is the sole entry allowed here, so a staging or backup folder left by the
    // reinstall would show up.
    for (const auto& e : fs::directory_iterator(root / "share/quillmere"))
        EXPECT_EQ(e.path().filename(), "assets") << "left behind: " << e.path();

    ShellRun run = installUser(prefix, "--uninstall");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(root / "bin/quillmere"));
    EXPECT_FALSE(fs::exists(root / "share/quillmere"));
    EXPECT_FALSE(fs::exists(root / "share/applications/quillmere.desktop"));
    EXPECT_FALSE(fs::exists(root / "share/icons/hicolor/scalable/apps/quillmere.svg"));
    for (const char* dim : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_FALSE(fs::exists(root / "share/icons/hicolor" / dim / "apps/quillmere.png")) << dim;
    EXPECT_TRUE(fs::exists(root / "share/applications/other.desktop"));
    EXPECT_TRUE(fs::exists(root / "share/icons/hicolor/64x64/apps/other.png"));

    // A second uninstall finds nothing to do and still succeeds.
    EXPECT_EQ(installUser(prefix, "--uninstall").exitCode, 0);
}

TEST_F(InstallTest, ExecLineOfUnusualPrefixes) {
    struct Case {
        const char* folder;
        bool accepted;
        bool execQuoted;
    };
    // A space is accepted but forces quotes around the Exec path. The dollar sign, double quote
    // and percent sign are refused outright; in an Exec line a percent sign starts a field code
    // such as %f.
    const Case cases[] = {
        {"with space", true, true}, {"plain", true, false},      {"dollar$HOME", false, false},
        {"quote\"d", false, false}, {"percent%f", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string p = dir.path() + "/" + c.folder;
        ShellRun run = installUser(p);
        if (!c.accepted) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_FALSE(fs::exists(p)) << "a refused prefix gets nothing";
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string bin = p + "/bin/quillmere";
        std::string expected = c.execQuoted ? "\"" + bin + "\"" : bin;
        auto entry = desktopEntry(p + "/share/applications/quillmere.desktop");
        EXPECT_EQ(entry["Exec"], expected);
        EXPECT_TRUE(fs::is_regular_file(bin));
    }
}

}  // namespace
