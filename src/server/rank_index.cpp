#include "server/rank_index.hpp"

#include <bit>
#include <cstring>

namespace qm::server {

namespace {

constexpr std::uint64_t kSignBit64 = std::uint64_t{1} << 63;
constexpr std::uint32_t kSignBit32 = std::uint32_t{1} << 31;

}  // namespace

RankIndex::Packed RankIndex::pack(const Key& k) {
    // Offsetting the sign bit turns signed order into unsigned order; flipping every bit of
    // the score then puts the higher score first.
    const std::uint64_t at = static_cast<std::uint64_t>(k.reachedAt) ^ kSignBit64;
    const std::uint32_t score = ~(static_cast<std::uint32_t>(k.score) ^ kSignBit32);
    return {(std::uint64_t{score} << 32) | (at >> 32), (at << 32) | k.player, k.savedLevel, k.nick};
}

RankIndex::Key RankIndex::unpack(const Packed& p) {
    const std::uint32_t score = ~static_cast<std::uint32_t>(p.hi >> 32) ^ kSignBit32;
    const std::uint64_t at = (p.hi << 32) | (p.lo >> 32);
    return {static_cast<std::int64_t>(at ^ kSignBit64), static_cast<std::int32_t>(score),
            static_cast<std::uint32_t>(p.lo), p.savedLevel, p.nick};
}

std::uint32_t RankIndex::lowerBound(const Packed* keys, std::uint32_t n, const Packed& k) {
    if (n == 0) return 0;
    // Everything before base is less than k, everything from base + n on is not: halve the
    // window with a conditional move instead of a branch the predictor cannot learn.
    const Packed* base = keys;
    while (n > 1) {
        const std::uint32_t half = n / 2;
        base = less(base[half], k) ? base + half : base;
        n -= half;
    }
    return static_cast<std::uint32_t>(base - keys) + (less(*base, k) ? 1u : 0u);
}

std::size_t RankIndex::blockFor(const Packed& k) const {
    // The number of blocks whose first key is <= k, less one; a key before every block's
    // first belongs at the front of block 0.
    std::size_t n = firsts_.size();
    const Packed* base = firsts_.data();
    while (n > 1) {
        const std::size_t half = n / 2;
        base = less(k, base[half]) ? base : base + half;
        n -= half;
    }
    const std::size_t notAfter =
        static_cast<std::size_t>(base - firsts_.data()) + (less(k, *base) ? 0u : 1u);
    return notAfter == 0 ? 0 : notAfter - 1;
}

std::size_t RankIndex::before(std::size_t block) const {
    std::size_t sum = 0;
    for (std::size_t i = block; i > 0; i &= i - 1) sum += fenwick_[i];
    return sum;
}

void RankIndex::addCount(std::size_t block, std::int64_t delta) {
    for (std::size_t i = block + 1; i < fenwick_.size(); i += i & (~i + 1))
        fenwick_[i] = static_cast<std::uint32_t>(fenwick_[i] + delta);
}

void RankIndex::rebuildCounts() {
    const std::size_t n = blocks_.size();
    fenwick_.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        fenwick_[i] += blocks_[i - 1].size;
        const std::size_t up = i + (i & (~i + 1));
        if (up <= n) fenwick_[up] += fenwick_[i];
    }
}

RankIndex::Place RankIndex::locate(std::size_t pos) const {
    // Fenwick descent: the most blocks whose keys together still come before pos.
    const std::size_t n = blocks_.size();
    std::size_t block = 0;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (block + step <= n && fenwick_[block + step] <= pos) {
            block += step;
            pos -= fenwick_[block];
        }
    }
    return {block, static_cast<std::uint32_t>(pos)};
}

void RankIndex::newBlock(std::size_t at) {
    const auto where = static_cast<std::ptrdiff_t>(at);
    blocks_.insert(blocks_.begin() + where, Block{std::make_unique<Packed[]>(kBlockMax), 0});
    firsts_.insert(firsts_.begin() + where, Packed{});
}

void RankIndex::dropBlock(std::size_t at) {
    const auto where = static_cast<std::ptrdiff_t>(at);
    blocks_.erase(blocks_.begin() + where);
    firsts_.erase(firsts_.begin() + where);
}

void RankIndex::insert(const Key& k) {
    const Packed p = pack(k);
    if (blocks_.empty()) {
        newBlock(0);
        fenwick_.assign(2, 0);
    }
    std::size_t b = blockFor(p);
    std::uint32_t i = lowerBound(blocks_[b].keys.get(), blocks_[b].size, p);
    if (i < blocks_[b].size && same(blocks_[b].keys[i], p)) return;

    bool reshaped = false;
    if (blocks_[b].size == kBlockMax) {
        reshaped = true;
        if (i == kBlockMax) {
            // Past this block's end: the front of the next block if it has room, else a new
            // block. New players join at the very end of the board, and this keeps the blocks
            // they fill full instead of halving every one of them.
            if (b + 1 < blocks_.size() && blocks_[b + 1].size < kBlockMax)
                reshaped = false;
            else
                newBlock(b + 1);
            ++b;
            i = 0;
        } else if (i == 0) {
            // Before every key of the board (only block 0 has keys after its insert point).
            newBlock(b);
        } else if (b > 0 && blocks_[b - 1].size < kBlockMax) {
            // Hand the first key to the block before instead of splitting: the blocks stay
            // fuller, and a board of a million players some megabytes smaller.
            Block& prev = blocks_[b - 1];
            Block& full = blocks_[b];
            prev.keys[prev.size++] = full.keys[0];
            std::memmove(full.keys.get(), full.keys.get() + 1, (kBlockMax - 1) * sizeof(Packed));
            --full.size;
            firsts_[b] = full.keys[0];
            --i;
            addCount(b - 1, 1);
            addCount(b, -1);
            reshaped = false;
        } else if (b + 1 < blocks_.size() && blocks_[b + 1].size < kBlockMax) {
            Block& full = blocks_[b];
            Block& next = blocks_[b + 1];
            std::memmove(next.keys.get() + 1, next.keys.get(), next.size * sizeof(Packed));
            next.keys[0] = full.keys[kBlockMax - 1];
            ++next.size;
            --full.size;
            firsts_[b + 1] = next.keys[0];
            addCount(b + 1, 1);
            addCount(b, -1);
            reshaped = false;
        } else {
            constexpr std::uint32_t kHalf = kBlockMax / 2;
            newBlock(b + 1);
            Block& low = blocks_[b];
            Block& high = blocks_[b + 1];
            std::memcpy(high.keys.get(), low.keys.get() + kHalf,
                        (kBlockMax - kHalf) * sizeof(Packed));
            high.size = kBlockMax - kHalf;
            low.size = kHalf;
            firsts_[b + 1] = high.keys[0];
            if (i > kHalf) {
                ++b;
                i -= kHalf;
            }
        }
    }

    Block& blk = blocks_[b];
    std::memmove(blk.keys.get() + i + 1, blk.keys.get() + i, (blk.size - i) * sizeof(Packed));
    blk.keys[i] = p;
    ++blk.size;
    if (i == 0) firsts_[b] = p;
    ++size_;
    if (reshaped)
        rebuildCounts();
    else
        addCount(b, 1);
}

void RankIndex::erase(const Key& k) {
    if (blocks_.empty()) return;
    const Packed p = pack(k);
    const std::size_t b = blockFor(p);
    Block& blk = blocks_[b];
    const std::uint32_t i = lowerBound(blk.keys.get(), blk.size, p);
    if (i >= blk.size || !same(blk.keys[i], p)) return;

    std::memmove(blk.keys.get() + i, blk.keys.get() + i + 1, (blk.size - i - 1) * sizeof(Packed));
    --blk.size;
    --size_;
    if (blk.size == 0) {
        dropBlock(b);
        rebuildCounts();
        return;
    }
    if (i == 0) firsts_[b] = blk.keys[0];
    if (blk.size < kBlockMin && blocks_.size() > 1)
        refill(b);
    else
        addCount(b, -1);
}

void RankIndex::refill(std::size_t block) {
    // Pair the thin block with its next neighbour (the one before, for the last block).
    const std::size_t a = block + 1 < blocks_.size() ? block : block - 1;
    Block& low = blocks_[a];
    Block& high = blocks_[a + 1];
    const std::uint32_t total = low.size + high.size;
    if (total <= kBlockMax * 3 / 4) {
        // Merge, leaving a quarter free so the next inserts do not split it at once.
        std::memcpy(low.keys.get() + low.size, high.keys.get(), high.size * sizeof(Packed));
        low.size = total;
        dropBlock(a + 1);
    } else if (low.size < high.size) {
        // Even the pair out; each keeps more than kBlockMin.
        const std::uint32_t move = total / 2 - low.size;
        std::memcpy(low.keys.get() + low.size, high.keys.get(), move * sizeof(Packed));
        std::memmove(high.keys.get(), high.keys.get() + move, (high.size - move) * sizeof(Packed));
        low.size += move;
        high.size -= move;
        firsts_[a + 1] = high.keys[0];
    } else {
        const std::uint32_t move = low.size - total / 2;
        std::memmove(high.keys.get() + move, high.keys.get(), high.size * sizeof(Packed));
        std::memcpy(high.keys.get(), low.keys.get() + (low.size - move), move * sizeof(Packed));
        low.size -= move;
        high.size += move;
        firsts_[a + 1] = high.keys[0];
    }
    rebuildCounts();
}

void RankIndex::clear() {
    blocks_.clear();
    firsts_.clear();
    fenwick_.clear();
    size_ = 0;
}

std::int32_t RankIndex::rankOf(const Key& k) const {
    if (blocks_.empty()) return 1;
    const Packed p = pack(k);
    const std::size_t b = blockFor(p);
    const std::uint32_t i = lowerBound(blocks_[b].keys.get(), blocks_[b].size, p);
    return static_cast<std::int32_t>(before(b) + i) + 1;
}

std::optional<RankIndex::Key> RankIndex::at(std::int32_t rank) const {
    if (rank < 1 || static_cast<std::size_t>(rank) > size_) return std::nullopt;
    const Place at = locate(static_cast<std::size_t>(rank - 1));
    return unpack(blocks_[at.block].keys[at.index]);
}

}  // namespace qm::server
