#pragma once
#include "services/attribution/attribution_service.hpp"

namespace qm {

// Keeps attribution events with the game's own analytics: each one becomes an "attribution"
// event with its token, so it is stored and uploaded like the others.
class LocalAttribution : public AttributionService {
  public:
    static constexpr const char* kEventName = "attribution";
    static constexpr const char* kRevenueEventName = "attribution_ad_revenue";

    void start(const std::string& appToken) override;
    void trackEvent(const std::string& token, const std::string& transactionId) override;
    // Becomes an "attribution_ad_revenue" event with the revenue's fields.
    void trackAdRevenue(const AdRevenue& revenue) override;

    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace qm
