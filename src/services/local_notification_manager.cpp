#include "services/local_notification_manager.hpp"

#include <cmath>
#include <exception>
#include <string>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_manager.hpp"
#include "services/notifications/notification_service.hpp"
#include "services/services.hpp"

namespace qm {

void LocalNotificationManager::setNotif(std::chrono::system_clock::time_point nextTime,
                                        std::chrono::system_clock::time_point currentTime) {
    try {
        if (RemoteDataManager::getData("localnotif_on") <= 0) return;
        const double diff = std::chrono::duration<double>(nextTime - currentTime).count();
        // Halves go to the even neighbour.
        const long long seconds = std::isfinite(diff) ? std::llrint(diff) : 0;
        cancelNotis();
        if (seconds > 0) scheduleGiftReadyAndMissingNoti(seconds);
    } catch (const std::exception& e) {
        Log::error(std::string("setNotif: ") + e.what());
    }
}

void LocalNotificationManager::scheduleGiftReadyAndMissingNoti(long long seconds) {
    if (RemoteDataManager::getData("localnotif_on") <= 0) return;
    Log::debug("***NOTIFICATION KURULUYOR: " + std::to_string(seconds));
    try {
        Scheduler& s = engine().scheduler();
        const double now = s.now();
        readyAt_ = now + static_cast<double>(seconds);
        lastChanceAt_ = now + static_cast<double>(lastChanceSeconds(seconds));
        ready_ = s.after(
            static_cast<double>(seconds),
            [this] {
                readyAt_ = -1;
                Services::notifications().notify(LanguageManager::getOdulunHazirTitle(),
                                                 LanguageManager::getOdulunHazirDesc());
            },
            this);
        lastChance_ = s.after(
            static_cast<double>(lastChanceSeconds(seconds)),
            [this] {
                lastChanceAt_ = -1;
                Services::notifications().notify(LanguageManager::getOdulunKaciyorTitle(),
                                                 LanguageManager::getOdulunKaciyorDesc());
            },
            this);
        Log::debug("***NOTIFICATION KURULDU: ");
    } catch (const std::exception& e) {
        Log::error(std::string("***Noti Error: ") + e.what());
    }
}

void LocalNotificationManager::cancelNotis() {
    try {
        ready_.stop();
        lastChance_.stop();
        readyAt_ = lastChanceAt_ = -1;
    } catch (const std::exception& e) {
        Log::error(std::string("***Cancel Noti Exception : ") + e.what());
    }
}

double LocalNotificationManager::readyIn() const {
    return readyAt_ < 0 ? -1 : readyAt_ - engine().scheduler().now();
}

double LocalNotificationManager::lastChanceIn() const {
    return lastChanceAt_ < 0 ? -1 : lastChanceAt_ - engine().scheduler().now();
}

}  // namespace qm
