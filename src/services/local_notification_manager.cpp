#include "services/local_notification_manager.hpp"

#include <cmath>
#include <string>

#include "engine/log/log.hpp"
#include "game/remote_data_manager.hpp"

namespace qm {

void LocalNotificationManager::setNotif(std::chrono::system_clock::time_point nextTime,
                                        std::chrono::system_clock::time_point currentTime) {
    if (RemoteDataManager::getData("localnotif_on") <= 0) return;
    const double diff = std::chrono::duration<double>(nextTime - currentTime).count();
    const long long seconds = std::isfinite(diff) ? std::llrint(diff) : 0;
    cancelNotis();
    if (seconds > 0) scheduleGiftReadyAndMissingNoti(seconds);
}

void LocalNotificationManager::scheduleGiftReadyAndMissingNoti(long long seconds) {
    if (RemoteDataManager::getData("localnotif_on") <= 0) return;
    Log::debug("***NOTIFICATION KURULUYOR: " + std::to_string(seconds) + " (ready) and " +
               std::to_string(lastChanceSeconds(seconds)) + " (last chance); not delivered");
}

void LocalNotificationManager::cancelNotis() {
    Log::debug("***NOTIFICATION cancel all");
}

}  // namespace qm
