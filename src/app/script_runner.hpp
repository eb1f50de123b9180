#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/math.hpp"

namespace qm {

class Engine;
class HeadlessRunner;
class SceneObject;

// Runs a test script against the game, one command a line, printing one JSON line per command
// as soon as it has run:
//   wait SECONDS | tap PATH | down PATH | move PATH | up | swipe PATH PATH... | key back |
//   type PATH TEXT | dump PATH | prefs KEY | expect PATH FIELD VALUE | screenshot FILE | log | quit
// "#" starts a comment. PATH is "/"-separated from the scene root; "#k" is the k-th child;
// "@name" starts at the first active object of that name. `tap` and `down` fail on an object
// that is not active in the hierarchy. When the game asks to quit, the runner prints
// {"event":"quit","ok":true} and stops.
class ScriptRunner {
  public:
    struct Hooks {
        // Renders the current frame to a PNG file; false with a reason when it cannot.
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        // Called after every frame when a window is shown (draw, present, pump events).
        std::function<void()> afterFrame;
    };

    ScriptRunner(Engine& engine, HeadlessRunner& runner, Hooks hooks, std::ostream& out);

    // Returns the process exit code: 0 when every command ran, 1 on a failed expect or an
    // unusable command (the script stops there).
    int run(std::istream& in);
    // Runs one line; false means stop (quit, or a failure that ends the script).
    bool runLine(const std::string& line);
    int exitCode() const { return exitCode_; }

    // The JSON that `dump` prints for an object.
    static nlohmann::json describe(SceneObject& object);

  private:
    // One command: its word and what runs it with the rest of the line. Each prints its own
    // JSON line and returns false to stop the script.
    struct Command {
        const char* name;
        bool (ScriptRunner::*run)(const std::string& cmd, std::string& rest);
    };
    static const std::vector<Command>& commands();
    bool cmdWait(const std::string& cmd, std::string& rest);
    // tap, down and move.
    bool cmdPointer(const std::string& cmd, std::string& rest);
    bool cmdUp(const std::string& cmd, std::string& rest);
    bool cmdSwipe(const std::string& cmd, std::string& rest);
    bool cmdKey(const std::string& cmd, std::string& rest);
    bool cmdType(const std::string& cmd, std::string& rest);
    bool cmdWindow(const std::string& cmd, std::string& rest);
    bool cmdDump(const std::string& cmd, std::string& rest);
    bool cmdPrefs(const std::string& cmd, std::string& rest);
    bool cmdExpect(const std::string& cmd, std::string& rest);
    bool cmdScreenshot(const std::string& cmd, std::string& rest);
    bool cmdLog(const std::string& cmd, std::string& rest);
    bool cmdQuit(const std::string& cmd, std::string& rest);

    void print(const nlohmann::json& j);
    bool fail(const std::string& cmd, const std::string& error);
    SceneObject* resolve(const std::string& path);
    // Where a tap on the object lands: the middle of its rectangle on screen.
    static Vec2 centreOf(SceneObject& o);
    void frame(bool moveTime);

    Engine& engine_;
    HeadlessRunner& runner_;
    Hooks hooks_;
    std::ostream& out_;
    int exitCode_ = 0;
};

}  // namespace qm
