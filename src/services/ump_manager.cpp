/*
 * Runs the consent step as a chain of callbacks: startGoogleUMP asks for an update,
 * OnConsentInfoUpdated requests the form, and formDone ends the step. Errors at either stage are
 * logged and also lead to passOn, so the launch continues without consent data. Callbacks may
 * arrive after the component is gone, so each one checks alive_ before it touches the object.
 */
#include "services/ump_manager.hpp"

#include <exception>

#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "game/global_manager.hpp"
#include "services/consent/consent_service.hpp"
#include "services/services.hpp"

namespace qm {

UMPManager::~UMPManager() {
    *alive_ = false;
}

void UMPManager::onDestroy() {
    *alive_ = false;
}

void UMPManager::startGoogleUMP() {
    std::weak_ptr<bool> alive = alive_;
    const bool asked = logFailure("Consent update failed: ", [&] {
        Services::consent().requestConsentInfoUpdate(
            [this, alive](std::optional<std::string> error) {
                // Tested before any member is used: the flag is false after onDestroy, and the
                // pointer has expired once the object is freed.
                if (alive.expired() || !*alive.lock()) return;
                OnConsentInfoUpdated(std::move(error));
            });
    });
    // The loading panel must not stay up because the consent service broke.
    if (!asked) passOn();
}

void UMPManager::OnConsentInfoUpdated(std::optional<std::string> consentError) {
    if (consentError) {
        Log::error("Consent update error: " + *consentError);
        passOn();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const bool shown = logFailure("Consent form failed: ", [&] {
        Services::consent().loadAndShowConsentFormIfRequired(
            [this, alive](std::optional<std::string> formError) {
                if (alive.expired() || !*alive.lock()) return;
                formDone(std::move(formError));
            });
    });
    if (!shown) passOn();
}

void UMPManager::formDone(std::optional<std::string> formError) {
    if (formError) Log::error("Consent form error: " + *formError);
    // Without permission to request ads the launch still goes on; the ad layer asks again.
    passOn();
}

void UMPManager::passOn() {
    // Several paths can end here, but afterUMP must run only once.
    if (finished_) return;
    finished_ = true;
    if (GlobalManager* gm = GlobalManager::instance) {
        gm->afterUMP();
    } else {
        Log::warn("UMPManager: the consent step ended with no controller to continue");
    }
}

}  // namespace qm
