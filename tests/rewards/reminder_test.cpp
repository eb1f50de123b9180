// Gift reminders while the game runs: replaced by each new gift time, cancelled by a claim, and
// delivered to the desktop's notification service at their time.
#include <gtest/gtest.h>

#include "reward_fixture.hpp"
#include "services/local_notification_manager.hpp"
#include "services/notifications/recording_notifications.hpp"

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
    LocalNotificationManager* ln = gm->localNotificationManager;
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

}  // namespace
}  // namespace qm
