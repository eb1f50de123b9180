#pragma once
#include <string>

#include "services/analytics/analytics_service.hpp"

namespace qm {

// Appends one JSON line per event to "analytics.jsonl" in the data folder:
//   {"time":"2025-01-31T12:00:00Z","event":"share_main","params":{"value":1.5}}
// "params" is left out when there are none.
class LocalAnalytics : public AnalyticsService {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // An empty path means the running engine's data folder, looked up at each event.
    explicit LocalAnalytics(std::string filePath = {}) : filePath_(std::move(filePath)) {}

    using AnalyticsService::logEvent;
    void logEvent(const std::string& name, const AnalyticsParams& params) override;

    // The line written for an event (without the line break).
    static std::string line(const std::string& name, const AnalyticsParams& params);

  private:
    std::string path() const;
    std::string filePath_;
    bool failureNoted_ = false;
};

}  // namespace qm
