/*
 * Starts the attribution service with the token from the settings, or EventController's default
 * when that is empty; a std::exception on the way is logged here, so it does not reach the code
 * starting the component.
 */
#include "services/adjust_manager.hpp"

#include <exception>

#include "engine/log/log.hpp"
#include "services/attribution/attribution_service.hpp"
#include "services/event_controller.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

void AdjustManager::InitAdjust() {
    try {
        ServiceSettings settings = ServiceSettings::load();
        std::string appToken = settings.getString("attributionAppToken");
        if (appToken.empty()) appToken = EventController::defaultToken("app");
        Services::attribution().start(appToken);
    } catch (const std::exception& e) {
        Log::error(std::string("InitAdjust: ") + e.what());
    }
}

}  // namespace qm
