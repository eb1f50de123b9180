#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The game's debug log: every line goes to stderr and, once a data folder is known, to
// "quillmere.log" inside it. Lines are diagnostics only; never pass a password or a request body.
class Log {
  public:
    enum class Level { Debug, Info, Warn, Error };

    static void debug(std::string_view line);
    static void info(std::string_view line);
    static void warn(std::string_view line);
    static void error(std::string_view line);
    static void write(Level level, std::string_view line);

    // Opens (appends to) the log file in this folder. Returns false when it cannot be opened;
    // logging to stderr goes on either way.
    static bool openFile(const std::string& folder);
    static void closeFile();

    // Lines below this level are not printed to stderr (they are still kept for takeLines).
    static void setStderrLevel(Level level);

    // Every line written since the last call, oldest first. The script runner's `log` command
    // and tests read the debug lines through this.
    static std::vector<std::string> takeLines();
};

}  // namespace qm
