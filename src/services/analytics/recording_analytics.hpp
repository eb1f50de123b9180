/*
 * Each logged event is copied to the end of a public vector, so call order, repeats and empty
 * names are all kept, and names() returns just the names in that same order.
 */
#pragma once
#include <string>
#include <vector>

#include "services/analytics/analytics_service.hpp"

namespace qm {

// Keeps every event in memory for tests to read.
class RecordingAnalytics : public AnalyticsService {
  public:
    struct Event {
        std::string name;
        AnalyticsParams params;
    };

    using AnalyticsService::logEvent;
    void logEvent(const std::string& name, const AnalyticsParams& params) override {
        events.push_back({name, params});
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.name);
        return out;
    }

    std::vector<Event> events;
};

}  // namespace qm
