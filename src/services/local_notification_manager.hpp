#pragma once
#include <chrono>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

// Reminders for the daily gift: when the gift flow learns the next gift's time it replaces the
// pending reminders with two, one when the gift is ready and one before it is lost. Switched by
// the remote value "localnotif_on" (off by default). While the game runs, each reminder goes to
// the desktop's notification service at its time; where the session has a systemd user manager
// the pair is also set as its timers (ReminderTimers), which deliver instead and still fire
// after the game has closed.
class LocalNotificationManager : public Component {
  public:
    const char* typeName() const override { return "LocalNotificationManager"; }
    void requestPermission() {}
    void setNotif(std::chrono::system_clock::time_point nextTime,
                  std::chrono::system_clock::time_point currentTime);
    void scheduleGiftReadyAndMissingNoti(long long seconds);
    void cancelNotis();
    // When the last-chance reminder fires for a gift `seconds` away: seconds + 2*seconds/3.
    static long long lastChanceSeconds(long long seconds) { return seconds + (2 * seconds) / 3; }

    // Seconds from now of the pending reminders; negative when none.
    double readyIn() const;
    double lastChanceIn() const;

  private:
    void stopInGame();
    TaskHandle ready_, lastChance_;
    double readyAt_ = -1, lastChanceAt_ = -1;
};

}  // namespace qm
