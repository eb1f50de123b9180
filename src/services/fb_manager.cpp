/*
 * Reports the app's opening to the social service when the component awakes, initialising the
 * service first if that has not happened yet.
 */
#include "services/fb_manager.hpp"

#include <exception>

#include "engine/log/log.hpp"
#include "services/services.hpp"
#include "services/social/social_service.hpp"

namespace qm {

void FBManager::awake() {
    try {
        SocialService& social = Services::social();
        if (social.isInitialized()) {
            social.activateApp();
        } else {
            // The service is looked up again inside the callback, so nothing of this call has to
            // outlive it.
            social.init([] { Services::social().activateApp(); });
        }
    } catch (const std::exception& e) {
        Log::warn(std::string("social: the activation failed: ") + e.what());
    }
}

}  // namespace qm
