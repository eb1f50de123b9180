#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qm {

// Which main scenes the game offers: both (Dutch plays in "MainDU", the rest in "Main"), or one
// forced from the command line for every language.
enum class Edition { Both, Standard, Dutch };

// What the command line asks for. `--help` lists every option.
struct Options {
    std::optional<std::string> script;  // file, or "-" for standard input
    bool window = false;                // with --script: show the window while the script runs
    std::string dataDir;                // empty: $XDG_DATA_HOME/quillmere
    std::string assetDir;               // empty: next to the binary, else the build's folder
    std::string contentDir;             // puzzle files to use instead of the shipped ones
    std::string lang;                   // device language the game sees ("tr", "fr"); empty: locale
    std::string scene;                  // start in this scene instead of the scene list's first
    std::uint64_t seed = 0;             // 0: from the clock
    bool seedGiven = false;
    Edition edition = Edition::Both;
    int width = 540, height = 960;  // window size in pixels
    // --send-notification TITLE BODY: put one notification on the desktop and exit (what the
    // reminder timers run after the game has closed).
    std::optional<std::pair<std::string, std::string>> notification;
    bool help = false;
    bool version = false;
};

// Parses argv. Returns false with a message for anything it does not understand.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usageText();

}  // namespace qm
