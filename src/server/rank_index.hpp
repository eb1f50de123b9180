#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::server {

// One ranking board in memory. Higher scores first; of equal scores, who reached it first;
// then the lower player number.
//
// The keys lie sorted in contiguous blocks of at most kBlockMax keys, and a Fenwick tree over
// the block sizes counts the keys before any block. Finding a key is a binary search over the
// blocks' first keys and one inside a block; an update is that plus a short memmove in one
// block and O(log blocks) on the counts; the rows of a range are read from contiguous memory.
// About 22-28 bytes a key, where a balanced tree of nodes costs 64 and misses the cache at
// every step. A full block hands a key to a neighbour with room, or else splits; a block that
// falls under a quarter merges with (or borrows from) a neighbour, so none runs nearly empty.
class RankIndex {
  public:
    struct Key {
        std::int64_t reachedAt = 0;
        std::int32_t score = 0;
        std::uint32_t player = 0;  // the caller's number for the player; the last tie-break
        // Carried with the key and not part of the order: what a row of the board shows
        // besides its score, so the rows around a player are read without visiting each
        // player elsewhere in memory.
        std::int32_t savedLevel = 0;
        std::uint32_t nick = 0;
    };

    // A key already on the board is left as it is.
    void insert(const Key& k);
    // A key not on the board is no error: nothing changes.
    void erase(const Key& k);
    void clear();
    std::size_t size() const { return size_; }
    // 1 for the leader. For a key not on the board: the place it would take.
    std::int32_t rankOf(const Key& k) const;
    // The row at a 1-based place, if the board is that long.
    std::optional<Key> at(std::int32_t rank) const;
    // Rows from a 1-based place on, at most n of them, in order.
    template <class F>
    void forRange(std::int32_t first, std::int32_t n, F&& f) const {
        if (first < 1) first = 1;
        if (n <= 0 || static_cast<std::size_t>(first) > size_) return;
        auto [b, i] = locate(static_cast<std::size_t>(first - 1));
        std::int32_t r = first;
        const std::int64_t end = std::int64_t{first} + n;
        for (; b < blocks_.size(); ++b, i = 0) {
            const Block& blk = blocks_[b];
            for (; i < blk.size; ++i, ++r) {
                if (r >= end) return;
                f(r, unpack(blk.keys[i]));
            }
        }
    }

    static constexpr std::uint32_t kBlockMax = 256;
    static constexpr std::uint32_t kBlockMin = kBlockMax / 4;

  private:
    // A key as one 128-bit number whose plain order is the board's order, so a comparison is
    // two integer compares the search can do without branches.
    struct Packed {
        std::uint64_t hi = 0;  // the score, flipped so higher comes first; reachedAt's top half
        std::uint64_t lo = 0;  // reachedAt's bottom half; the player
        std::int32_t savedLevel = 0;  // carried along, never compared
        std::uint32_t nick = 0;
    };
    static bool less(const Packed& a, const Packed& b) {
        return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
    }
    static bool same(const Packed& a, const Packed& b) { return a.hi == b.hi && a.lo == b.lo; }
    static Packed pack(const Key& k);
    static Key unpack(const Packed& p);
    // How many of n sorted keys come before k.
    static std::uint32_t lowerBound(const Packed* keys, std::uint32_t n, const Packed& k);

    struct Block {
        std::unique_ptr<Packed[]> keys;  // room for kBlockMax
        std::uint32_t size = 0;
    };
    struct Place {
        std::size_t block;
        std::uint32_t index;
    };

    std::size_t blockFor(const Packed& k) const;  // the last block whose first key is <= k
    Place locate(std::size_t pos) const;          // the 0-based row pos; pos < size()
    std::size_t before(std::size_t block) const;  // keys in blocks [0, block)
    void addCount(std::size_t block, std::int64_t delta);
    void rebuildCounts();
    void newBlock(std::size_t at);
    void dropBlock(std::size_t at);
    void refill(std::size_t block);  // after an erase left it under kBlockMin

    std::vector<Block> blocks_;
    std::vector<Packed> firsts_;          // blocks_[b].keys[0], together for a cache-warm search
    std::vector<std::uint32_t> fenwick_;  // 1-based, over the block sizes
    std::size_t size_ = 0;
};

}  // namespace qm::server
