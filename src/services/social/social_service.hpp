#pragma once
#include <functional>
#include <string>

#include "services/analytics/analytics_service.hpp"

namespace qm {

// The social network's app events: the app's activation and a few named app events (ad
// revenue). A call never waits and never throws.
class SocialService {
  public:
    virtual ~SocialService() = default;

    virtual bool isInitialized() const = 0;
    // `done` runs once the service is ready (at once when it already is).
    virtual void init(std::function<void()> done) = 0;
    virtual void activateApp() = 0;
    virtual void logAppEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

}  // namespace qm
