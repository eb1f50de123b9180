// Gift reminders while the game runs: replaced by each new gift time, cancelled by a claim, and
// delivered to the desktop's notification service at their time.
#include <gtest/gtest.h>

#include "reward_fixture.hpp"
#include "services/local_notification_manager.hpp"
#include "services/notifications/recording_notifications.hpp"
#include "services/notifications/reminder_timers.hpp"
#include "support/engine/engine_test.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace qm {
namespace {

using namespace std::chrono;

class ReminderTest : public test::RewardFixture {
  protected:
    void SetUp() override {
        RewardFixture::SetUp();
        desktop = &Services::setNotifications(std::make_unique<RecordingNotifications>());
    }
    RecordingNotifications* desktop = nullptr;
};

TEST_F(ReminderTest, RemindersAreReplacedCancelledAndDeliveredAtTheirTime) {
    startMain();
    LocalNotificationManager* ln = gm->find<LocalNotificationManager>();
    ASSERT_NE(ln, nullptr);
    const auto now = sys_days{year{2026} / 3 / 10};

    // Off by default: nothing is scheduled.
    ln->setNotif(now + seconds{60}, now);
    EXPECT_LT(ln->readyIn(), 0);

    remoteValue("localnotif_on", 1);
    struct Case {
        long long seconds;
        double lastChance;
    };
    for (const Case c : {Case{1, 1}, Case{3, 5}, Case{15 * 3600, 25 * 3600}}) {
        ln->setNotif(now + seconds{c.seconds}, now);
        EXPECT_DOUBLE_EQ(ln->readyIn(), static_cast<double>(c.seconds)) << c.seconds;
        EXPECT_DOUBLE_EQ(ln->lastChanceIn(), c.lastChance) << c.seconds;
    }
    // A gift time not in the future cancels and schedules nothing.
    ln->setNotif(now, now);
    EXPECT_LT(ln->readyIn(), 0);
    EXPECT_LT(ln->lastChanceIn(), 0);

    // Replaced: only the newest pair is delivered.
    ln->setNotif(now + seconds{30}, now);
    ln->setNotif(now + seconds{60}, now);
    advance(59.0);
    EXPECT_TRUE(desktop->shown.empty());
    advance(1.1);
    ASSERT_EQ(desktop->shown.size(), 1u);
    EXPECT_EQ(desktop->shown[0].first, "Daily reward ready!");
    advance(40.0);
    ASSERT_EQ(desktop->shown.size(), 2u);
    EXPECT_EQ(desktop->shown[1].first, "Hurry Up!");

    // Cancelled by a claim: nothing more arrives.
    ln->setNotif(now + seconds{10}, now);
    ln->cancelNotis();
    advance(30.0);
    EXPECT_EQ(desktop->shown.size(), 2u);
}

// Where the session has a user manager, its timers carry the pair (so it survives the game
// closing) and the game does not show the same reminder a second time.
TEST_F(ReminderTest, SessionTimersCarryThePairAndAClaimRemovesThem) {
    namespace fs = std::filesystem;
    test::TempDir tmp;
    const fs::path script = fs::path(tmp.path()) / "systemctl";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    chmod(script.c_str(), 0755);
    const fs::path units = fs::path(tmp.path()) / "systemd" / "user";
    ReminderTimers::Config c;
    c.unitDir = units.string();
    c.systemctl = script.string();
    c.program = "quillmere";
    Services::setReminderTimers(ReminderTimers(c));

    startMain();
    LocalNotificationManager* ln = gm->find<LocalNotificationManager>();
    ASSERT_NE(ln, nullptr);
    remoteValue("localnotif_on", 1);
    const auto now = sys_days{year{2026} / 3 / 10};
    ln->setNotif(now + seconds{60}, now);
    // On the device's clock (2026-03-10 20:00 UTC): ready in 60 s, last chance 100 s.
    std::ifstream timer(units / "quillmere-gift-last-chance.timer");
    const std::string timerText((std::istreambuf_iterator<char>(timer)), {});
    EXPECT_NE(timerText.find("OnCalendar=2026-03-10 20:01:40 UTC"), std::string::npos) << timerText;
    std::ifstream in(units / "quillmere-gift-last-chance.service");
    const std::string service((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(service.find("\"Hurry Up!\""), std::string::npos) << service;

    advance(120.0);
    EXPECT_TRUE(desktop->shown.empty());
    EXPECT_DOUBLE_EQ(ln->readyIn(), -1);

    ln->cancelNotis();
    EXPECT_FALSE(fs::exists(units / "quillmere-gift-ready.timer"));
    EXPECT_FALSE(fs::exists(units / "quillmere-gift-last-chance.service"));
}

}  // namespace
}  // namespace qm
