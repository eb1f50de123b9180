#pragma once
#include <cstdint>
#include <limits>

namespace qm {

// Counters read from storage may sit anywhere in the int range (an edited store, an old
// build); stepping them must stop at the ends instead of wrapping to the other sign.
constexpr int addSaturating(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace qm
