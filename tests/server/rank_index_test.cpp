// One ranking board in memory, checked against a plain ordered set doing the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "server/rank_index.hpp"

namespace qm::server {

// Beside the key's own namespace, so the comparisons and messages inside GoogleTest find them.
using Key = RankIndex::Key;
static bool operator==(const Key& a, const Key& b) {
    return a.score == b.score && a.reachedAt == b.reachedAt && a.player == b.player &&
           a.savedLevel == b.savedLevel && a.nick == b.nick;
}
[[maybe_unused]] static void PrintTo(const Key& k, std::ostream* os) {
    *os << "{score " << k.score << ", at " << k.reachedAt << ", player " << k.player << ", level "
        << k.savedLevel << ", nick " << k.nick << "}";
}

namespace {

struct Before {
    bool operator()(const Key& a, const Key& b) const {
        return std::tuple(-std::int64_t{a.score}, a.reachedAt, a.player) <
               std::tuple(-std::int64_t{b.score}, b.reachedAt, b.player);
    }
};
using Reference = std::set<Key, Before>;

std::vector<std::pair<std::int32_t, Key>> rowsOf(const RankIndex& index, std::int32_t first,
                                                 std::int32_t n) {
    std::vector<std::pair<std::int32_t, Key>> out;
    index.forRange(first, n, [&](std::int32_t r, const Key& k) { out.emplace_back(r, k); });
    return out;
}

// What forRange must give, from the sorted keys.
std::vector<std::pair<std::int32_t, Key>> expectedRows(const std::vector<Key>& sorted,
                                                       std::int32_t first, std::int32_t n) {
    std::vector<std::pair<std::int32_t, Key>> out;
    if (n <= 0) return out;
    const std::int64_t from = std::max<std::int64_t>(first, 1);
    const std::int64_t to = std::min<std::int64_t>(from + n - 1, std::ssize(sorted));
    for (std::int64_t r = from; r <= to; ++r)
        out.emplace_back(static_cast<std::int32_t>(r), sorted[static_cast<std::size_t>(r - 1)]);
    return out;
}

// The whole board, row by row, and the place of every key on it.
void expectSameBoard(const RankIndex& index, const Reference& ref) {
    ASSERT_EQ(index.size(), ref.size());
    const std::vector<Key> sorted(ref.begin(), ref.end());
    const auto n = static_cast<std::int32_t>(sorted.size());
    ASSERT_EQ(rowsOf(index, 1, n + 1), expectedRows(sorted, 1, n + 1));
    for (std::int32_t r = 1; r <= n; ++r) ASSERT_EQ(index.rankOf(sorted[r - 1]), r) << r;
}

// The random keys crowd few scores and few times, so every tie-break is used, and reach the
// ends of every field.
class Keys {
  public:
    explicit Keys(unsigned seed) : rng_(seed) {}
    Key next() {
        static constexpr std::int64_t kTimes[] = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                                                  1, std::numeric_limits<std::int64_t>::max()};
        Key k;
        k.score = pick(0, 9) == 0 ? pick(std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max())
                                  : pick(-40, 400);
        k.reachedAt = pick(0, 9) == 0 ? kTimes[pick(0, 4)] : pick(0, 60);
        k.player = pick(0, 9) == 0 ? std::numeric_limits<std::uint32_t>::max()
                                   : static_cast<std::uint32_t>(pick(0, 1'000'000));
        // What the key carries comes back with it, to the ends of its range too.
        k.savedLevel = pick(std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max());
        k.nick = pick(std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max());
        return k;
    }
    template <class T>
    T pick(T lo, T hi) {
        return std::uniform_int_distribution<T>(lo, hi)(rng_);
    }
    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
};

TEST(RankIndexTest, AnEmptyBoardHasNoRowsAndPlacesEveryoneFirst) {
    RankIndex index;
    const Key k{5, 10, 3};
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.rankOf(k), 1);
    EXPECT_FALSE(index.at(1));
    EXPECT_TRUE(rowsOf(index, 1, 10).empty());
    index.erase(k);  // a missing key is no error
    EXPECT_EQ(index.size(), 0u);

    index.insert(k);
    index.insert(k);  // the same key twice is one row
    EXPECT_EQ(index.size(), 1u);
    ASSERT_TRUE(index.at(1));
    EXPECT_EQ(*index.at(1), k);
    index.erase(k);
    EXPECT_EQ(index.size(), 0u);
    EXPECT_FALSE(index.at(1));
    EXPECT_EQ(index.rankOf(k), 1);
}

TEST(RankIndexTest, OrdersByScoreThenFirstReachedThenPlayerAtEveryFieldsEnds) {
    constexpr auto kMinTime = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMaxTime = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMinScore = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMaxScore = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMaxPlayer = std::numeric_limits<std::uint32_t>::max();
    // In board order.
    const std::vector<Key> board = {
        {kMinTime, kMaxScore, 0},
        {kMaxTime, kMaxScore, kMaxPlayer},
        {kMinTime, 1, kMaxPlayer},
        {-1, 1, 0},
        {-1, 1, 1},
        {0, 1, 0},
        {kMaxTime, 1, 0},
        {kMinTime, 0, 0},
        {0, 0, 7},
        {kMinTime, -1, 0},
        {kMaxTime, -1, 0},
        {kMinTime, kMinScore, 0},
        {kMaxTime, kMinScore, kMaxPlayer},
    };
    std::vector<Key> shuffled = board;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    RankIndex index;
    for (const Key& k : shuffled) index.insert(k);
    ASSERT_EQ(index.size(), board.size());
    for (std::size_t i = 0; i < board.size(); ++i) {
        const auto r = static_cast<std::int32_t>(i + 1);
        EXPECT_EQ(index.rankOf(board[i]), r);
        ASSERT_TRUE(index.at(r));
        EXPECT_EQ(*index.at(r), board[i]) << "rank " << r;  // every field comes back whole
    }
    // A missing key: the place it would take.
    EXPECT_EQ(index.rankOf({0, 1, 1}), 7);
    EXPECT_EQ(index.rankOf({kMaxTime, kMinScore, kMaxPlayer - 1}), 13);
}

TEST(RankIndexTest, MatchesAnOrderedSetThroughGrowthChurnAndDrain) {
    Keys keys(42);
    RankIndex index;
    Reference ref;
    auto insert = [&](const Key& k) {
        index.insert(k);
        ref.insert(k);
    };
    auto erase = [&](const Key& k) {
        index.erase(k);
        ref.erase(k);
    };
    // A key on the board: the one at or after a random key.
    auto anyKey = [&] {
        const auto it = ref.lower_bound(keys.next());
        return it == ref.end() ? *ref.begin() : *it;
    };
    // Places and ranges at the board's edges and around a random place, against the set.
    auto probe = [&] {
        const std::vector<Key> sorted(ref.begin(), ref.end());
        const auto n = static_cast<std::int32_t>(sorted.size());
        const std::int32_t mid = keys.pick(1, std::max(n, 1));
        const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
            {1, 10},    {0, 3},   {-5, 8},   {n, 5},       {n + 1, 5},
            {n - 2, 1}, {mid, 0}, {mid, -1}, {mid - 5, 11}};
        for (auto [first, count] : ranges)
            ASSERT_EQ(rowsOf(index, first, count), expectedRows(sorted, first, count))
                << first << "+" << count << " of " << n;
        for (std::int32_t r : {0, 1, mid, n, n + 1}) {
            const auto got = index.at(r);
            ASSERT_EQ(got.has_value(), r >= 1 && r <= n) << r;
            if (got) {
                ASSERT_EQ(*got, sorted[r - 1]) << r;
            }
        }
        if (n > 0) {
            ASSERT_EQ(index.rankOf(sorted[mid - 1]), mid);
        }
        const Key missing = keys.next();
        if (!ref.contains(missing)) {
            ASSERT_EQ(index.rankOf(missing),
                      std::distance(ref.begin(), ref.lower_bound(missing)) + 1);
        }
    };

    // Growth: random places split blocks all over the board.
    while (ref.size() < 12'000) insert(keys.next());
    expectSameBoard(index, ref);

    // Churn, the way score saves move players: an update is an erase and an insert; missing
    // keys are erased and present ones inserted again, neither changing anything.
    for (int op = 0; op < 12'000; ++op) {
        switch (keys.pick(0, 5)) {
            case 0:
                erase(keys.next());
                break;
            case 1:
                insert(anyKey());
                break;
            case 2:
                insert(keys.next());
                break;
            default: {
                Key k = anyKey();
                erase(k);
                k.score += keys.pick(-3, 200);
                k.reachedAt = keys.pick(0, 60);
                insert(k);
            }
        }
        ASSERT_EQ(index.size(), ref.size());
        if (op % 200 == 0) {
            ASSERT_NO_FATAL_FAILURE(probe());
        }
    }
    expectSameBoard(index, ref);

    // A run of neighbouring rows erased top to bottom thins many blocks side by side.
    {
        std::vector<Key> sorted(ref.begin(), ref.end());
        for (std::size_t i = 2'000; i < 6'000; ++i) erase(sorted[i]);
        ASSERT_NO_FATAL_FAILURE(probe());
    }
    // Drain at random places until few are left, merging and evening out blocks.
    for (int op = 0; ref.size() > 150; ++op) {
        erase(anyKey());
        if (op % 250 == 0) {
            ASSERT_NO_FATAL_FAILURE(probe());
        }
    }
    expectSameBoard(index, ref);
    while (!ref.empty()) erase(anyKey());
    ASSERT_NO_FATAL_FAILURE(probe());
    EXPECT_EQ(index.size(), 0u);

    // New players join at the end of the board, each after the last; and a run that always
    // goes first. Both grow the board at one edge only.
    for (std::uint32_t i = 0; i < 3'000; ++i) insert({std::int64_t{i}, 0, i});
    for (std::int32_t i = 0; i < 3'000; ++i) insert({0, 1'000 + i, 0});
    expectSameBoard(index, ref);
    ASSERT_NO_FATAL_FAILURE(probe());

    index.clear();
    ref.clear();
    ASSERT_NO_FATAL_FAILURE(probe());
    for (int i = 0; i < 2'000; ++i) insert(keys.next());
    expectSameBoard(index, ref);
}

}  // namespace
}  // namespace qm::server
