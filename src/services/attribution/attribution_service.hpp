#pragma once
#include <string>

namespace qm {

// Install attribution: events named by short tokens that tell where players come from and how
// far they get. A call never waits and never throws.
class AttributionService {
  public:
    virtual ~AttributionService() = default;

    // Starts the service for the app token (production, sending in the background allowed).
    virtual void start(const std::string& appToken) = 0;
    // One event; a non-empty transaction id lets the service drop a repeat of the same event.
    virtual void trackEvent(const std::string& token, const std::string& transactionId) = 0;
};

}  // namespace qm
