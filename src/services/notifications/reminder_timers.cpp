/*
 * Turns reminders into systemd user units, a timer and a one-shot service each, and drives
 * systemctl to load and start them. replace clears the old units, writes the new files and then
 * reloads, enables and restarts; when writing or systemctl reports a failure it calls cancel
 * again, so active_ is set only at the end of the whole sequence. run waits for systemctl to exit,
 * so these calls block the caller. Whether a user manager answers is asked once per object and
 * kept in reachable_.
 */
#include "services/notifications/reminder_timers.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/log/log.hpp"
#include "services/service_settings.hpp"

// POSIX leaves this declaration to the program. run passes it on so systemctl sees the session's
// own variables.
extern char** environ;

namespace qm {

namespace fs = std::filesystem;

namespace {

// The link holds the full path of the running binary, however it was launched. If it cannot be
// read, the bare name is used.
std::string thisProgram() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("quillmere") : p.string();
}

// Written beside the final name and renamed over it, so a unit is never half there.
bool writeFile(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed and tested before the rename, so a full disk leaves the existing unit file
        // untouched.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

}  // namespace

ReminderTimers ReminderTimers::fromSettings(const ServiceSettings& settings) {
    Config c;
    // This Config has an empty unitDir, which makes replace return false and cancel touch no
    // files.
    if (!settings.getBool("reminderTimers", true)) return ReminderTimers(c);
    c.systemctl = settings.getString("systemctlProgram", "systemctl");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as missing. With neither one usable, unitDir stays
    // empty and the timers are off.
    if (xdg && *xdg)
        c.unitDir = (fs::path(xdg) / "systemd" / "user").string();
    else if (home && *home)
        c.unitDir = (fs::path(home) / ".config" / "systemd" / "user").string();
    c.program = thisProgram();
    return ReminderTimers(c);
}

// cancel looks for these names only, so a reminder given to replace under another name would leave
// its files behind.
const std::vector<std::string>& ReminderTimers::unitNames() {
    static const std::vector<std::string> names{"quillmere-gift-ready",
                                                "quillmere-gift-last-chance"};
    return names;
}

// The text 5% "off" becomes "5%% \"off\"" with the outer quotes included. A line break becomes
// \x0a, which keeps the argument on its one line of the unit file.
std::string ReminderTimers::quoteExecArg(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        // Bytes of UTF-8 text can be negative as plain char and would then pass for control
        // characters below 0x20.
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '%':
                out += "%%";
                break;
            case '$':
                out += "$$";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", u);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// Written in UTC, so a change of time zone or daylight saving does not move the reminder.
std::string ReminderTimers::calendarTime(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

bool ReminderTimers::run(const std::vector<std::string>& args) {
    // No shell: every argument reaches systemctl as it is.
    std::vector<char*> argv;
    // posix_spawnp wants non-const pointers but does not write through them. They borrow from
    // config_ and args, which both outlive the call.
    argv.push_back(const_cast<char*>(config_.systemctl.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to /dev/null, so systemctl's output does not mix with the game's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The name is looked up in PATH when it has no slash. Errors come back as the return value,
    // not in errno.
    const int rc =
        posix_spawnp(&pid, config_.systemctl.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child ended by a signal counts as a failure, like a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ReminderTimers::managerReachable() {
    // Empty means not asked yet. A "no" is kept as well, so the log line appears once and a
    // manager that starts later goes unnoticed by this object.
    if (!reachable_) {
        reachable_ = run({"--user", "show-environment"});
        if (!*reachable_)
            Log::info(
                "Reminders: no systemd user manager here; reminders after the game closes are "
                "skipped");
    }
    return *reachable_;
}

bool ReminderTimers::replace(const std::vector<Reminder>& reminders) {
    // The directory is tested first, so a switched-off object never starts systemctl.
    if (config_.unitDir.empty() || !managerReachable()) return false;
    std::error_code ec;
    const fs::path dir(config_.unitDir);
    fs::create_directories(dir, ec);
    if (ec) {
        Log::warn("Reminders: cannot make " + dir.string() + ": " + ec.message());
        return false;
    }
    // Reminders no longer asked for go first, so an old last chance cannot outlive its gift.
    cancel();
    std::vector<std::string> timers;
    for (const Reminder& r : reminders) {
        // A timer starts the service that shares its base name, so both files are named after
        // r.name. Only the timer is enabled, hence no [Install] section here.
        const std::string service =
            "[Unit]\n"
            "Description=Quillmere gift reminder\n"
            "\n"
            "[Service]\n"
            "Type=oneshot\n"
            "ExecStart=" +
            quoteExecArg(config_.program) + " " + quoteExecArg("--send-notification") + " " +
            quoteExecArg(r.title) + " " + quoteExecArg(r.body) + "\n";
        // The time is ours, digits only; systemd would not take it quoted.
        const std::string timer =
            "[Unit]\n"
            "Description=Quillmere gift reminder\n"
            "\n"
            "[Timer]\n"
            "OnCalendar=" +
            calendarTime(r.at) +
            "\n"
            "AccuracySec=1s\n"
            "Persistent=true\n"
            "\n"
            "[Install]\n"
            "WantedBy=timers.target\n";
        if (!writeFile(dir / (r.name + ".service"), service) ||
            !writeFile(dir / (r.name + ".timer"), timer)) {
            Log::warn("Reminders: cannot write the units of " + r.name + " in " + dir.string());
            cancel();
            return false;
        }
        timers.push_back(r.name + ".timer");
    }
    // An empty list has only cancelled the old reminders. Leaving here also keeps
    // reminders.front() below valid.
    if (timers.empty()) return false;
    std::vector<std::string> enable{"--user", "enable", "--now"};
    enable.insert(enable.end(), timers.begin(), timers.end());
    std::vector<std::string> restart{"--user", "restart"};
    restart.insert(restart.end(), timers.begin(), timers.end());
    // The reload comes first, or systemd would work from the unit files it read earlier. enable
    // --now starts the timers, and restart makes one that was already running take its new time.
    if (!run({"--user", "daemon-reload"}) || !run(enable) || !run(restart)) {
        Log::warn("Reminders: systemctl did not take the reminder timers");
        cancel();
        return false;
    }
    active_ = true;
    Log::info("Reminders: " + std::to_string(timers.size()) + " timer(s) set, first at " +
              calendarTime(reminders.front().at));
    return true;
}

void ReminderTimers::cancel() {
    // Cleared before any early return, so callers stop leaving delivery to the timers whatever
    // happens below.
    active_ = false;
    if (config_.unitDir.empty()) return;
    const fs::path dir(config_.unitDir);
    std::vector<std::string> present;
    for (const std::string& name : unitNames()) {
        std::error_code ec;
        // Either file is enough, so half a pair is cleaned up too.
        if (fs::exists(dir / (name + ".timer"), ec) || fs::exists(dir / (name + ".service"), ec))
            present.push_back(name);
    }
    // With no files there is nothing to stop, and no systemctl process is started.
    if (present.empty()) return;
    std::vector<std::string> disable{"--user", "disable", "--now"};
    for (const std::string& name : present) disable.push_back(name + ".timer");
    // Done while the files still exist, because disabling reads the unit's [Install] section. The
    // result is ignored and the files go either way.
    if (managerReachable()) run(disable);
    for (const std::string& name : present) {
        std::error_code ec;
        fs::remove(dir / (name + ".timer"), ec);
        fs::remove(dir / (name + ".service"), ec);
    }
    // A second reload makes the manager drop the units whose files were just removed.
    if (managerReachable()) run({"--user", "daemon-reload"});
}

}  // namespace qm
