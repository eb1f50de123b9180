#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class ServiceSettings;

// Gift reminders that still arrive after the game has closed: each one is a timer of the user's
// systemd session whose one-shot service runs this game with `--send-notification TITLE BODY`.
// The unit files live in $XDG_CONFIG_HOME/systemd/user under names of our own; `replace` writes
// them anew (and restarts the timers), `cancel` stops the timers and removes the files. A session
// without a systemd user manager gets one log line and no files.
class ReminderTimers {
  public:
    struct Reminder {
        std::string name;  // unit name without the suffix, e.g. "quillmere-gift-ready"
        std::chrono::system_clock::time_point at;
        std::string title, body;
    };
    struct Config {
        std::string unitDir;  // empty: switched off (tests, and before the game installs it)
        std::string systemctl = "systemctl";
        std::string program;  // the game binary the services run
    };

    ReminderTimers() = default;
    explicit ReminderTimers(Config config) : config_(std::move(config)) {}
    // From the settings "reminderTimers" (true), "systemctlProgram" ("systemctl") and the
    // environment (XDG_CONFIG_HOME, else HOME/.config); the program is this running binary.
    static ReminderTimers fromSettings(const ServiceSettings& settings);

    // The names `replace` and `cancel` manage.
    static const std::vector<std::string>& unitNames();

    // True when the timers are in place: the caller then leaves delivery to them.
    bool replace(const std::vector<Reminder>& reminders);
    void cancel();
    bool active() const { return active_; }

    // One argument of an ExecStart= line: in double quotes, with quotes, backslashes and control
    // characters escaped and '%' and '$' doubled, so no text can add an argument or a specifier.
    static std::string quoteExecArg(const std::string& s);
    // "2026-12-24 19:00:00 UTC", to the second.
    static std::string calendarTime(std::chrono::system_clock::time_point t);

  private:
    bool managerReachable();
    bool run(const std::vector<std::string>& args);

    Config config_;
    std::optional<bool> reachable_;
    bool active_ = false;
};

}  // namespace qm
