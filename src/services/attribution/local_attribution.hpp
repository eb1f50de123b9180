#pragma once
#include "services/attribution/attribution_service.hpp"

namespace qm {

// Keeps attribution events with the game's own analytics: each one becomes an "attribution"
// event with its token, so it is stored and uploaded like the others.
class LocalAttribution : public AttributionService {
  public:
    static constexpr const char* kEventName = "attribution";

    void start(const std::string& appToken) override;
    void trackEvent(const std::string& token, const std::string& transactionId) override;

    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace qm
