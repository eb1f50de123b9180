#include "server/rate_limiter.hpp"

#include <functional>

namespace qm::server {

bool RateLimiter::allow(const std::string& key, int limit, std::int64_t nowSeconds) {
    const std::int64_t w = nowSeconds / window_;
    Stripe& s = stripes_[std::hash<std::string>{}(key) % kStripes];
    std::lock_guard lock(s.mutex);
    // Counts of past windows are worth nothing; dropping them keeps the table small.
    if (w != s.lastWindow) {
        s.counts.clear();
        s.lastWindow = w;
    }
    Count& c = s.counts[key];
    if (c.window != w) c = {w, 0};
    if (c.n >= limit) return false;
    ++c.n;
    return true;
}

}  // namespace qm::server
