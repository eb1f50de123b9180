#pragma once
#include <string>

#include "engine/scene/component.hpp"
#include "services/analytics/analytics_service.hpp"

namespace qm {

// Sends the game's named events to the analytics service. A call never waits and never throws.
class EventController : public Component {
  public:
    const char* typeName() const override { return "EventController"; }
    void start() override;

    int rwdCompleted = 0;
    int playTime = 0;

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const AnalyticsParams& params);
};

}  // namespace qm
