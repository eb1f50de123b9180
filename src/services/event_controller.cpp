/*
 * Sends game events to analytics and milestones to the attribution service. Each milestone has a
 * role name, which tokenFor() turns into a token from the settings or, failing that, a computed
 * default. eventCall() sends a token once per stored prefs, while eventCallNoUnique() sends it
 * each time. The count of rewarded videos is loaded by start() and saved on each increase, so its
 * milestones carry on across sessions.
 */
#include "services/event_controller.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "services/attribution/attribution_service.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

void EventController::start() {
    if (!engine().hasStores()) return;
    rwdCompleted = engine().prefs().getInt("rwdCompleted", 0);
    playTime = engine().prefs().getInt("playTime", 0);
}

void EventController::logEvent(const std::string& name) {
    logEvent(name, {});
}

void EventController::logEvent(const std::string& name, const AnalyticsParams& params) {
    logFailure(Log::Level::Warn, "analytics: \"" + name + "\" failed: ", [&] {
        Services::analytics().logEvent(name, params);
    });
}

std::string EventController::defaultToken(std::string_view role) {
    // FNV-1a over the role, written in base 36: stable between runs and distinct per role.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : std::string("quillmere:") + std::string(role)) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // token would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    const size_t length = role == "app" ? 12 : 6;
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    while (out.size() < length) {
        // Digits come out lowest first: h = 371 gives 'b' (11) and then 'a' (10). That leaves h at
        // 0, so it is refilled from a constant and the current length; otherwise the rest would be
        // all zeros.
        out += digits[h % 36];
        h /= 36;
        if (h == 0) h = 0x9e3779b97f4a7c15ull ^ out.size();
    }
    return out;
}

// A missing, non-text or empty entry falls back to the default token, so the result is never
// empty.
std::string EventController::token(const ServiceSettings& settings, std::string_view role) {
    nlohmann::json tokens = settings.getJson("attributionTokens");
    if (tokens.is_object()) {
        auto it = tokens.find(std::string(role));
        if (it != tokens.end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    }
    return defaultToken(role);
}

std::string EventController::tokenFor(std::string_view role) {
    return token(ServiceSettings::load(), role);
}

// The prefs key is built from the token, not the role: two roles set to the same token share one
// sending, and a changed token can be sent again.
void EventController::eventCall(const std::string& eventToken) {
    try {
        Prefs& prefs = engine().prefs();
        const std::string key = kOnceKeyPrefix + eventToken;
        if (prefs.hasKey(key)) return;
        try {
            Services::attribution().trackEvent(eventToken, eventToken);
        } catch (...) {
            // The service's own failure costs nothing; the milestone still counts as sent.
        }
        prefs.setInt(key, 1);
    } catch (const std::exception& e) {
        Log::error(std::string("eventCall: ") + e.what());
    }
}

void EventController::eventCallNoUnique(const std::string& eventToken) {
    try {
        Services::attribution().trackEvent(eventToken, {});
    } catch (const std::exception& e) {
        Log::error(std::string("eventCallNoUnique: ") + e.what());
    } catch (...) {
        Log::error("eventCallNoUnique: the attribution event failed");
    }
}

// Every call sends the repeating event; a level listed in kLevelMilestones also sends its own
// once, level 10 for instance under the role "question10" if 10 is listed.
void EventController::trackLevel(int level) {
    eventCallNoUnique(tokenFor("everyQuestion"));
    if (std::find(std::begin(kLevelMilestones), std::end(kLevelMilestones), level) !=
        std::end(kLevelMilestones))
        eventCall(tokenFor("question" + std::to_string(level)));
}

void EventController::trackRewardedCompleted() {
    // A paid video counts under the every-question token too.
    eventCallNoUnique(tokenFor("everyQuestion"));
    increaseAndTrackRewarded();
}

void EventController::increaseRewarded() {
    // Stops at the largest 32-bit int, since going past it would be signed overflow.
    if (rwdCompleted < 2147483647) ++rwdCompleted;
    if (engine().hasStores()) engine().prefs().setInt("rwdCompleted", rwdCompleted);
}

void EventController::increaseAndTrackRewarded() {
    // The count has to go up first, because the milestone check uses the new total: going from 4
    // to 5 looks for 5 and, if listed, sends "rewarded5".
    increaseRewarded();
    if (std::find(std::begin(kRewardedMilestones), std::end(kRewardedMilestones), rwdCompleted) !=
        std::end(kRewardedMilestones))
        eventCall(tokenFor("rewarded" + std::to_string(rwdCompleted)));
}

}  // namespace qm
