#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qm::server {

// Counts attempts per key in fixed windows (a UTC day, a minute); thread-safe.
class RateLimiter {
  public:
    explicit RateLimiter(std::int64_t windowSeconds) : window_(windowSeconds) {}
    // Counts one attempt; false when the key already used its limit in this window.
    bool allow(const std::string& key, int limit, std::int64_t nowSeconds);

  private:
    struct Count {
        std::int64_t window = 0;
        int n = 0;
    };
    // Keys spread over stripes of their own, so concurrent score saves of different players
    // do not queue on one lock.
    struct Stripe {
        std::mutex mutex;
        std::unordered_map<std::string, Count> counts;
        std::int64_t lastWindow = 0;
    };
    static constexpr std::size_t kStripes = 64;
    std::int64_t window_;
    std::array<Stripe, kStripes> stripes_;
};

}  // namespace qm::server
