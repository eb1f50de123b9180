#pragma once
#include <chrono>

#include "engine/scene/component.hpp"

namespace qm {

// Reminders for the daily gift: when the gift flow learns the next gift's time it replaces the
// pending reminders with two, one when the gift is ready and one before it is lost. Switched by
// the remote value "localnotif_on" (off by default).
// Delivery to the desktop is not built yet: the schedule is worked out and written to the debug
// log only, so no reminder reaches the player.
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
};

}  // namespace qm
