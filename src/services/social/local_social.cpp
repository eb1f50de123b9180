/*
 * Passes social events on to the installed analytics service; with nothing to wait for, init marks
 * itself ready and calls back at once.
 */
#include "services/social/local_social.hpp"

#include "services/services.hpp"

namespace qm {

void LocalSocial::init(std::function<void()> done) {
    initialized_ = true;
    if (done) done();
}

void LocalSocial::activateApp() {
    Services::analytics().logEvent(kActivationEvent);
}

void LocalSocial::logAppEvent(const std::string& name, const AnalyticsParams& params) {
    Services::analytics().logEvent("social_" + name, params);
}

}  // namespace qm
