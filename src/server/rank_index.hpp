#pragma once
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>

namespace qm::server {

// One ranking board in memory: an order-statistic tree, so a place, the n-th row and an
// update each cost O(log n). Higher scores first; of equal scores, who reached it first.
class RankIndex {
  public:
    struct Key {
        std::int64_t reachedAt = 0;
        std::int32_t score = 0;
        std::uint32_t player = 0;  // the caller's number for the player; the last tie-break
    };

    void insert(const Key& k) { tree_.insert(k); }
    void erase(const Key& k) { tree_.erase(k); }
    void clear() { tree_.clear(); }
    std::size_t size() const { return tree_.size(); }
    // 1 for the leader. The key must be in the board.
    std::int32_t rankOf(const Key& k) const {
        return static_cast<std::int32_t>(tree_.order_of_key(k)) + 1;
    }
    // The row at a 1-based place, if the board is that long.
    std::optional<Key> at(std::int32_t rank) const {
        if (rank < 1 || static_cast<std::size_t>(rank) > tree_.size()) return std::nullopt;
        return *tree_.find_by_order(static_cast<std::size_t>(rank - 1));
    }
    // Rows from a 1-based place on, at most n of them, in order.
    template <class F>
    void forRange(std::int32_t first, std::int32_t n, F&& f) const {
        if (first < 1) first = 1;
        if (n <= 0 || static_cast<std::size_t>(first) > tree_.size()) return;
        auto it = tree_.find_by_order(static_cast<std::size_t>(first - 1));
        for (std::int32_t r = first; it != tree_.end() && r < first + n; ++it, ++r) f(r, *it);
    }

  private:
    struct Before {
        bool operator()(const Key& a, const Key& b) const {
            if (a.score != b.score) return a.score > b.score;
            if (a.reachedAt != b.reachedAt) return a.reachedAt < b.reachedAt;
            return a.player < b.player;
        }
    };
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        tree_;
};

}  // namespace qm::server
