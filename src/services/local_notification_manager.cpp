/*
 * Keeps a pair of gift reminders pending. setNotif turns two clock times into a delay and either
 * arms the pair or cancels it; arming sets two scheduler tasks and passes the same texts and
 * delays to the session's timers. A task that comes due notifies only while those timers are not
 * active, so a reminder is not delivered twice. readyAt_ and lastChanceAt_ are times on the
 * scheduler's clock, with -1 for none pending.
 */
#include "services/local_notification_manager.hpp"

#include <cmath>
#include <exception>
#include <string>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_manager.hpp"
#include "services/notifications/notification_service.hpp"
#include "services/notifications/reminder_timers.hpp"
#include "services/services.hpp"

namespace qm {

void LocalNotificationManager::setNotif(std::chrono::system_clock::time_point nextTime,
                                        std::chrono::system_clock::time_point currentTime) {
    try {
        if (RemoteDataManager::getData("localnotif_on") <= 0) return;
        const double diff = std::chrono::duration<double>(nextTime - currentTime).count();
        // Halves go to the even neighbour.
        const long long seconds = std::isfinite(diff) ? std::llrint(diff) : 0;
        // A difference of 0.5 s rounds to 0 and therefore cancels, as does a gift time already
        // past.
        if (seconds > 0) {
            // The session's timers are rewritten by the new pair: no need to remove them first.
            stopInGame();
            scheduleGiftReadyAndMissingNoti(seconds);
        } else {
            cancelNotis();
        }
    } catch (const std::exception& e) {
        Log::error(std::string("setNotif: ") + e.what());
    }
}

void LocalNotificationManager::scheduleGiftReadyAndMissingNoti(long long seconds) {
    // Tested here as well because this method is public and can be called without setNotif.
    if (RemoteDataManager::getData("localnotif_on") <= 0) return;
    Log::debug("***NOTIFICATION KURULUYOR: " + std::to_string(seconds));
    try {
        Scheduler& s = engine().scheduler();
        const double now = s.now();
        readyAt_ = now + static_cast<double>(seconds);
        // For a gift 3600 s away the last chance comes at 3600 + 7200 / 3 = 6000 s.
        lastChanceAt_ = now + static_cast<double>(lastChanceSeconds(seconds));
        ready_ = s.after(
            static_cast<double>(seconds),
            [this] {
                // Cleared before the notification, so readyIn gives -1 even if notifying throws or
                // is left to the timers.
                readyAt_ = -1;
                // Asked when the task fires, not when it is set: replace runs only after both
                // tasks exist, and a later cancel changes the answer.
                if (!Services::reminderTimers().active())
                    Services::notifications().notify(LanguageManager::getOdulunHazirTitle(),
                                                     LanguageManager::getOdulunHazirDesc());
            },
            this);
        lastChance_ = s.after(
            static_cast<double>(lastChanceSeconds(seconds)),
            [this] {
                lastChanceAt_ = -1;
                if (!Services::reminderTimers().active())
                    Services::notifications().notify(LanguageManager::getOdulunKaciyorTitle(),
                                                     LanguageManager::getOdulunKaciyorDesc());
            },
            this);
        // The same pair as timers of the session, so they arrive after the game closes too;
        // while those are in place they deliver, and the game's own tasks only keep the times.
        const auto wall = Device::now();
        // These are wall-clock times, since the scheduler's clock means nothing to systemd. The
        // names must match ReminderTimers::unitNames, or cancel would not find the files. The
        // result can be ignored because the tasks ask active() themselves.
        Services::reminderTimers().replace(
            {{"quillmere-gift-ready", wall + std::chrono::seconds{seconds},
              LanguageManager::getOdulunHazirTitle(), LanguageManager::getOdulunHazirDesc()},
             {"quillmere-gift-last-chance", wall + std::chrono::seconds{lastChanceSeconds(seconds)},
              LanguageManager::getOdulunKaciyorTitle(), LanguageManager::getOdulunKaciyorDesc()}});
        Log::debug("***NOTIFICATION KURULDU: ");
    } catch (const std::exception& e) {
        Log::error(std::string("***Noti Error: ") + e.what());
    }
}

// Stops the game's own tasks only; cancelNotis also removes the session's timers.
void LocalNotificationManager::stopInGame() {
    ready_.stop();
    lastChance_.stop();
    readyAt_ = lastChanceAt_ = -1;
}

void LocalNotificationManager::cancelNotis() {
    try {
        stopInGame();
        Services::reminderTimers().cancel();
    } catch (const std::exception& e) {
        Log::error(std::string("***Cancel Noti Exception : ") + e.what());
    }
}

double LocalNotificationManager::readyIn() const {
    // The marker is tested first, as subtracting the clock from -1 would give a meaningless,
    // drifting number.
    return readyAt_ < 0 ? -1 : readyAt_ - engine().scheduler().now();
}

double LocalNotificationManager::lastChanceIn() const {
    return lastChanceAt_ < 0 ? -1 : lastChanceAt_ - engine().scheduler().now();
}

}  // namespace qm
