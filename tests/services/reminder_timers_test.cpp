// Reminders after the game closes: the unit files of the session's timers, written, replaced and
// removed in a temporary config folder, with systemctl replaced by a recorder script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/log.hpp"
#include "services/notifications/reminder_timers.hpp"
#include "services/service_settings.hpp"
#include "support/engine/engine_test.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A file that does not exist gives an empty string, so a missing unit fails the text searches
// instead of stopping the test.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test has its own temporary folder with the unit files, the recorder script and its call
// log, so the real user session is not touched by timers from make().
class ReminderTimersTest : public ::testing::Test {
  protected:
    // A systemctl that notes each call; `managerAnswers` false makes it fail like a session
    // without a user manager.
    ReminderTimers make(bool managerAnswers = true) {
        const fs::path script = fs::path(tmp.path()) / "systemctl";
        // The script appends its arguments as one line per call, so the log keeps the calls of a
        // whole test in order.
        std::ofstream(script) << "#!/bin/sh\necho \"$*\" >> '" << calls().string() << "'\n"
                              << (managerAnswers ? "exit 0\n" : "exit 1\n");
        // A newly written file is not executable. The stream above is closed by now, which matters
        // because Linux refuses to run a file still open for writing.
        chmod(script.c_str(), 0755);
        ReminderTimers::Config c;
        c.unitDir = unitDir().string();
        c.systemctl = script.string();
        // The space in the path is there to show that the program name is quoted in ExecStart as
        // well.
        c.program = "/opt/quill mere/bin/quillmere";
        return ReminderTimers(c);
    }
    // Nothing here creates this folder, so replace() has to do it before writing units.
    fs::path unitDir() const { return fs::path(tmp.path()) / "config" / "systemd" / "user"; }
    fs::path calls() const { return fs::path(tmp.path()) / "calls.txt"; }
    std::string callLog() const { return readAll(calls()); }

    // 19:00 UTC, late enough that adding ten hours crosses midnight: the second reminder falls on
    // 2026-12-25 at 05:00.
    const system_clock::time_point t0 = sys_days{year{2026} / 12 / 24} + hours{19};
    test::TempDir tmp;
};

TEST_F(ReminderTimersTest, WritesReplacesAndRemovesTheUnits) {
    ReminderTimers timers = make();
    ASSERT_TRUE(timers.replace({{"quillmere-gift-ready", t0, "Daily reward ready!", "Come back"},
                                {"quillmere-gift-last-chance", t0 + hours{10}, "Hurry Up!", "x"}}));
    EXPECT_TRUE(timers.active());
    const std::string timer = readAll(unitDir() / "quillmere-gift-ready.timer");
    // The time is written with its zone, so the timer does not depend on the local time of the
    // machine.
    EXPECT_NE(timer.find("OnCalendar=2026-12-24 19:00:00 UTC\n"), std::string::npos) << timer;
    // With this setting systemd runs a reminder at the next chance if the machine was off when it
    // was due.
    EXPECT_NE(timer.find("Persistent=true"), std::string::npos);
    EXPECT_NE(readAll(unitDir() / "quillmere-gift-last-chance.timer")
                  .find("OnCalendar=2026-12-25 05:00:00 UTC\n"),
              std::string::npos);
    // The program and each argument stand in their own quotes, so a title with spaces arrives as
    // one argument.
    EXPECT_NE(readAll(unitDir() / "quillmere-gift-ready.service")
                  .find("ExecStart=\"/opt/quill mere/bin/quillmere\" \"--send-notification\" "
                        "\"Daily reward ready!\" \"Come back\"\n"),
              std::string::npos);
    const std::string first = callLog();
    EXPECT_NE(first.find("--user daemon-reload"), std::string::npos) << first;
    EXPECT_NE(first.find("--user enable --now quillmere-gift-ready.timer "
                         "quillmere-gift-last-chance.timer"),
              std::string::npos)
        << first;

    // Replaced by a single reminder: the old last chance must not survive.
    ASSERT_TRUE(timers.replace({{"quillmere-gift-ready", t0 + hours{1}, "A", "B"}}));
    EXPECT_FALSE(fs::exists(unitDir() / "quillmere-gift-last-chance.timer"));
    EXPECT_FALSE(fs::exists(unitDir() / "quillmere-gift-last-chance.service"));
    EXPECT_NE(readAll(unitDir() / "quillmere-gift-ready.timer")
                  .find("OnCalendar=2026-12-24 20:00:00 UTC"),
              std::string::npos);
    // Starting a timer that is already active does nothing in systemd, so a changed time needs a
    // restart to take effect.
    EXPECT_NE(callLog().find("--user restart quillmere-gift-ready.timer"), std::string::npos);

    // Cancelled: timers stopped and files gone; a second cancel calls nothing.
    timers.cancel();
    EXPECT_FALSE(timers.active());
    EXPECT_NE(callLog().find("--user disable --now quillmere-gift-ready.timer"), std::string::npos);
    // Goes through all known unit names, not just the one still in use, so files left from the
    // first replace would be found too.
    for (const std::string& name : ReminderTimers::unitNames()) {
        EXPECT_FALSE(fs::exists(unitDir() / (name + ".timer"))) << name;
        EXPECT_FALSE(fs::exists(unitDir() / (name + ".service"))) << name;
    }
    // Cancelling with no timers set must be free of calls, so the log has to stay exactly the
    // same.
    const std::string before = callLog();
    timers.cancel();
    EXPECT_EQ(callLog(), before);
}

TEST_F(ReminderTimersTest, OutsideTextCannotAddArgumentsOrSpecifiers) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    // Quotes and backslashes get a backslash. Percent and dollar signs are doubled, because
    // systemd would expand them even inside quotes. Control characters become hex escapes, such as
    // \x0a for a line break, while a semicolon and UTF-8 letters stay as they are.
    for (const Case c : {Case{"plain", "\"plain\""}, Case{"a \"b\" c", "\"a \\\"b\\\" c\""},
                         Case{"back\\slash", "\"back\\\\slash\""},
                         Case{"100% $HOME ${X}", "\"100%% $$HOME $${X}\""},
                         Case{"two\nlines\t;", "\"two\\x0alines\\x09;\""},
                         Case{"Günün ödülü", "\"Günün ödülü\""}}) {
        EXPECT_EQ(ReminderTimers::quoteExecArg(c.text), c.quoted) << c.text;
    }
    // A title with a line break stays on the ExecStart line: no second directive can appear.
    ReminderTimers timers = make();
    // The title tries both ways out: a quote to end the argument and a line break to start a new
    // directive.
    ASSERT_TRUE(
        timers.replace({{"quillmere-gift-ready", t0, "x\"\nExecStartPost=/bin/evil", "b"}}));
    const std::string service = readAll(unitDir() / "quillmere-gift-ready.service");
    EXPECT_EQ(service.find("\nExecStartPost"), std::string::npos) << service;
}

TEST_F(ReminderTimersTest, SessionWithoutAUserManagerIsSkippedWithOneLogLine) {
    // Drops lines left by earlier tests so that only those of this test are counted.
    Log::takeLines();
    ReminderTimers timers = make(/*managerAnswers=*/false);
    EXPECT_FALSE(timers.replace({{"quillmere-gift-ready", t0, "A", "B"}}));
    // The second call fails from the remembered answer, without another systemctl call or log
    // line.
    EXPECT_FALSE(timers.replace({{"quillmere-gift-ready", t0, "A", "B"}}));
    EXPECT_FALSE(timers.active());
    // The manager is asked before anything is written, so a refused replace leaves no unit files
    // behind.
    EXPECT_FALSE(fs::exists(unitDir() / "quillmere-gift-ready.timer"));
    int lines = 0;
    for (const std::string& l : Log::takeLines())
        if (l.find("no systemd user manager") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // Asked once only.
    EXPECT_EQ(callLog(), "--user show-environment\n");

    // Switched off by the setting: nothing is asked at all.
    ServiceSettings off;
    off.set("reminderTimers", false);
    ReminderTimers none = ReminderTimers::fromSettings(off);
    // A switched-off service reports false just as one without a manager does, and cancel() may
    // still be called on it.
    EXPECT_FALSE(none.replace({{"quillmere-gift-ready", t0, "A", "B"}}));
    none.cancel();
}

}  // namespace
}  // namespace qm
