/*
 * Reads the command line into an Options value and holds the help text that describes it. The
 * parser makes one pass from left to right, taking a following argument where an option needs one,
 * and stops at the first mistake with a message in error. Only syntax and ranges are checked here;
 * whether a folder, script or scene exists is left to the code that uses it.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstring>

namespace qm {

std::string usageText() {
    return "Usage: quillmere [options]\n"
           "  --script FILE       run a script headless (FILE or - for standard input)\n"
           "  --window            with --script: show the window while the script runs\n"
           "  --data-dir DIR      player data folder (default $XDG_DATA_HOME/quillmere)\n"
           "  --assets-dir DIR    shipped files (default: next to the program)\n"
           "  --content-dir DIR   puzzle files to use instead of the shipped ones\n"
           "  --lang CODE         the device language the game sees (tr, en, fr, ...)\n"
           "  --edition standard|dutch   play every language in \"Main\" or in \"MainDU\"\n"
           "                      (default: Dutch in \"MainDU\", the others in \"Main\")\n"
           "  --seed N            make every random draw reproducible\n"
           "  --scene NAME        start in this scene\n"
           "  --size WxH          window size in pixels (default 540x960)\n"
           "  --send-notification TITLE BODY   show one desktop notification and exit\n"
           "  --version           print the version\n"
           "  --help              this text\n";
}

namespace {
// Accepts the text only when digits fill it to the end: 42 passes, 42x stops at the x and fails.
// An empty string, a minus sign or a number too large for 64 bits fails too.
bool parseUint(const char* s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s, s + std::strlen(s), out);
    return ec == std::errc() && *p == '\0';
}
}  // namespace

// On false, out may already hold the options read before the mistake, so callers should drop it. A
// repeated option overwrites the earlier value, and --help does not end the pass, so a later
// mistake still makes the call fail.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop does not read it as an option; the text is taken as
        // it is, even when it starts with dashes.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--send-notification") {
            const char* title = value("--send-notification");
            if (!title) return false;
            const char* body = value("--send-notification");
            if (!body) return false;
            out.notification.emplace(title, body);
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            out.script = v;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            out.dataDir = v;
        } else if (a == "--assets-dir") {
            const char* v = value("--assets-dir");
            if (!v) return false;
            out.assetDir = v;
        } else if (a == "--content-dir") {
            const char* v = value("--content-dir");
            if (!v) return false;
            out.contentDir = v;
        } else if (a == "--lang") {
            const char* v = value("--lang");
            if (!v) return false;
            out.lang = v;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            out.scene = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            if (!parseUint(v, out.seed)) {
                error = "--seed needs a whole number, not '" + std::string(v) + "'";
                return false;
            }
            out.seedGiven = true;
        } else if (a == "--edition") {
            const char* v = value("--edition");
            if (!v) return false;
            if (std::strcmp(v, "standard") == 0)
                out.edition = Edition::Standard;
            else if (std::strcmp(v, "dutch") == 0)
                out.edition = Edition::Dutch;
            else {
                error = "--edition is standard or dutch, not '" + std::string(v) + "'";
                return false;
            }
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return false;
            int w = 0, h = 0;
            // Both numbers must be read and lie from 100 to 8000: 540x960 passes, while 99x960 and
            // 540 alone are refused.
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8000 ||
                h > 8000) {
                error = "--size is WIDTHxHEIGHT, such as 540x960";
                return false;
            }
            out.width = w;
            out.height = h;
        } else {
            // Names match whole, so --seed=5 ends up here; the value has to be a separate
            // argument.
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace qm
