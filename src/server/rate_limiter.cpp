#include "server/rate_limiter.hpp"

namespace qm::server {

bool RateLimiter::allow(const std::string& key, int limit, std::int64_t nowSeconds) {
    const std::int64_t w = nowSeconds / window_;
    std::lock_guard lock(mutex_);
    // Counts of past windows are worth nothing; dropping them keeps the table small.
    if (w != lastWindow_) {
        counts_.clear();
        lastWindow_ = w;
    }
    Count& c = counts_[key];
    if (c.window != w) c = {w, 0};
    if (c.n >= limit) return false;
    ++c.n;
    return true;
}

}  // namespace qm::server
