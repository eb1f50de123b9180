#include "services/event_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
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
    try {
        Services::analytics().logEvent(name, params);
    } catch (const std::exception& e) {
        Log::warn("analytics: \"" + name + "\" failed: " + e.what());
    } catch (...) {
        Log::warn("analytics: \"" + name + "\" failed");
    }
}

}  // namespace qm
