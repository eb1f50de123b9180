#pragma once
#include <string>

namespace qm {

// What one shown ad earned, as the attribution service counts it.
struct AdRevenue {
    std::string source;  // the mediation platform, by the service's own name for it
    double revenue = 0;
    std::string currency = "USD";
    std::string network;  // the network that served the ad
    std::string adUnit;
    std::string placement;
};

// Install attribution: events named by short tokens that tell where players come from and how
// far they get. A call never waits and never throws.
class AttributionService {
  public:
    virtual ~AttributionService() = default;

    // Starts the service for the app token (production, sending in the background allowed).
    virtual void start(const std::string& appToken) = 0;
    // One event; a non-empty transaction id lets the service drop a repeat of the same event.
    virtual void trackEvent(const std::string& token, const std::string& transactionId) = 0;
    virtual void trackAdRevenue(const AdRevenue& revenue) = 0;
};

}  // namespace qm
