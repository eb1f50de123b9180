#include "services/event_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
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
    logFailure(Log::Level::Warn, "analytics: \"" + name + "\" failed: ", [&] {
        Services::analytics().logEvent(name, params);
    });
}

}  // namespace qm
