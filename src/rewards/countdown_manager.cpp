/*
 * Shows the time left until the main gift. startCountdown works out the whole seconds between the
 * given time and the saved due time, and step takes one off every second. When they run out, or
 * the gift is already marked ready, the countdown stops and hands over to GiftManager.
 */
#include "rewards/countdown_manager.hpp"

#include <cmath>
#include <exception>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "persistence/perm_data.hpp"
#include "rewards/gift_manager.hpp"

namespace qm {

namespace {

std::string pad(long long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

void CountdownManager::readFields(FieldReader& f) {
    f.ref("mainGiftCountdownText", mainGiftCountdownText, true);
}

std::string CountdownManager::countdownText(long long total, long long before) {
    const long long h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    return (before <= 36000 ? pad(h) : std::to_string(h)) + ":" + pad(m) + ":" + pad(s);
}

void CountdownManager::resetCountdownText() {
    if (mainGiftCountdownText) mainGiftCountdownText->setText("-:-:-");
}

// The old countdown stops first, so a missing or unreadable gift time leaves none running. A due
// time already past shows no text and goes to the gift check on the first second.
void CountdownManager::startCountdown(std::chrono::system_clock::time_point now) {
    countdownCR.stop();
    try {
        GlobalManager* gm = GlobalManager::instance;
        if (!gm || !gm->get<PermData>().nextMainGiftTime) return;
        const auto due = GiftManager::parseGiftTime(*gm->get<PermData>().nextMainGiftTime);
        if (!due) return;
        start_ = now;
        elapsed_ = 0;
        total_ = std::llround(std::chrono::duration<double>(*due - now).count());
        // The text function wants the value before the last step as well, so one second more
        // stands in for it.
        if (total_ > 0 && mainGiftCountdownText)
            mainGiftCountdownText->setText(countdownText(total_, total_ + 1));
        countdownCR = engine().scheduler().everySecond([this] { step(); }, this);
    } catch (const std::exception& e) {
        Log::error(std::string("startCountdown Error: ") + e.what());
    }
}

void CountdownManager::step() {
    GlobalManager* gm = GlobalManager::instance;
    GiftManager* gift = gm ? gm->find<GiftManager>() : nullptr;
    ++elapsed_;
    if (gift && gift->giftReady) {
        countdownCR.stop();
        gift->setGiftReady(true);
        return;
    }
    // From 3 the text runs 2, 1, 0, and the fourth step falls below zero. The check therefore gets
    // start plus 4 seconds, past the due time even when rounding had cut up to half a second.
    const long long before = total_--;
    if (total_ < 0) {
        // The wait is over: the server's clock, moved on by the seconds counted here, decides
        // whether the gift is ready now or its window has passed.
        countdownCR.stop();
        if (gift) gift->checkMainGift(start_ + std::chrono::seconds(elapsed_));
        return;
    }
    currentHour = static_cast<int>(total_ / 3600);
    if (mainGiftCountdownText) mainGiftCountdownText->setText(countdownText(total_, before));
}

}  // namespace qm
