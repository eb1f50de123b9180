#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace qm {

class Engine;
class HeadlessRunner;
class SceneObject;

// Runs a test script against the game, one command a line, printing one JSON line per command
// as soon as it has run:
//   wait SECONDS | tap PATH | down PATH | move PATH | up | swipe PATH PATH... | key back |
//   type PATH TEXT | dump PATH | prefs KEY | expect PATH FIELD VALUE | screenshot FILE | log | quit
// "#" starts a comment. PATH is "/"-separated from the scene root; "#k" is the k-th child;
// "@name" starts at the first active object of that name.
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
    void print(const nlohmann::json& j);
    bool fail(const std::string& cmd, const std::string& error);
    SceneObject* resolve(const std::string& path);
    bool tapAt(SceneObject& o, bool down, bool up);
    void frame(bool moveTime);

    Engine& engine_;
    HeadlessRunner& runner_;
    Hooks hooks_;
    std::ostream& out_;
    int exitCode_ = 0;
};

}  // namespace qm
