/*
 * Passes attribution calls on as ordinary analytics events through Services::analytics(), so this
 * code sends nothing itself. start() only notes and logs whether a token was given; the tracking
 * calls do not check it and record events either way.
 */
#include "services/attribution/local_attribution.hpp"

#include "engine/log/log.hpp"
#include "services/analytics/analytics_service.hpp"
#include "services/services.hpp"

namespace qm {

void LocalAttribution::start(const std::string& appToken) {
    // The token identifies the app to the service; it is a setting and never reaches the log.
    started_ = !appToken.empty();
    Log::info(started_ ? "attribution: started" : "attribution: no app token; events stay local");
}

void LocalAttribution::trackEvent(const std::string& token, const std::string& transactionId) {
    AnalyticsParams params{{"token", token}};
    // An empty id is left out of the event altogether, not written as an empty string.
    if (!transactionId.empty()) params.emplace_back("transactionId", transactionId);
    Services::analytics().logEvent(kEventName, params);
}

// Unlike the transaction id above, empty texts here are still written, so a revenue event has the
// same six fields each time.
void LocalAttribution::trackAdRevenue(const AdRevenue& r) {
    Services::analytics().logEvent(kRevenueEventName, {{"source", r.source},
                                                       {"revenue", r.revenue},
                                                       {"currency", r.currency},
                                                       {"network", r.network},
                                                       {"adUnit", r.adUnit},
                                                       {"placement", r.placement}});
}

}  // namespace qm
