/*
 * Stores what it is given in public fields: start() overwrites the one app token, while events and
 * ad revenues are appended to separate lists, so the order between the two kinds is not kept.
 * Repeated transaction ids are kept too, and tokens() covers only the events.
 */
#pragma once
#include <string>
#include <vector>

#include "services/attribution/attribution_service.hpp"

namespace qm {

// Keeps every attribution event in memory for tests to read.
class RecordingAttribution : public AttributionService {
  public:
    struct Event {
        std::string token;
        std::string transactionId;
    };

    void start(const std::string& token) override { appToken = token; }
    void trackEvent(const std::string& token, const std::string& transactionId) override {
        events.push_back({token, transactionId});
    }

    void trackAdRevenue(const AdRevenue& revenue) override { revenues.push_back(revenue); }

    std::vector<std::string> tokens() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.token);
        return out;
    }

    std::string appToken;
    std::vector<Event> events;
    std::vector<AdRevenue> revenues;
};

}  // namespace qm
