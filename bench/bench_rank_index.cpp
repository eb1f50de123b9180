// The ranking board alone, at 10^6 players: one score update, one place, the top ten and the
// rows around a player. bench/server/run-server-bench compares these with Redis doing the same
// (ZADD, ZREVRANK, ZREVRANGE). BM_RankLoad fills a board the way the server starts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "server/rank_index.hpp"

namespace {

using qm::server::RankIndex;

constexpr std::uint32_t kPlayers = 1'000'000;

// One board filled once and shared by every benchmark of this program.
struct Board {
    RankIndex index;
    std::vector<RankIndex::Key> keys;
    std::int64_t clock = 0;
    Board() {
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::int32_t> score(0, 1'000'000);
        keys.reserve(kPlayers);
        for (std::uint32_t i = 0; i < kPlayers; ++i) {
            keys.push_back({++clock, score(rng), i});
            index.insert(keys.back());
        }
    }
};

Board& board() {
    static Board b;
    return b;
}

void BM_RankUpdate(benchmark::State& state) {
    Board& b = board();
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::uint32_t> who(0, kPlayers - 1);
    std::uniform_int_distribution<std::int32_t> gain(0, 100);
    for (auto _ : state) {
        RankIndex::Key& k = b.keys[who(rng)];
        b.index.erase(k);
        k.score += gain(rng);
        k.reachedAt = ++b.clock;
        b.index.insert(k);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankUpdate);

void BM_RankOf(benchmark::State& state) {
    Board& b = board();
    std::mt19937 rng(13);
    std::uniform_int_distribution<std::uint32_t> who(0, kPlayers - 1);
    for (auto _ : state) benchmark::DoNotOptimize(b.index.rankOf(b.keys[who(rng)]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankOf);

void BM_RankTop10(benchmark::State& state) {
    Board& b = board();
    for (auto _ : state) {
        std::int64_t sum = 0;
        b.index.forRange(1, 10, [&](std::int32_t, const RankIndex::Key& k) { sum += k.score; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankTop10);

void BM_RankRowsAround(benchmark::State& state) {
    Board& b = board();
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::uint32_t> who(0, kPlayers - 1);
    for (auto _ : state) {
        std::int32_t r = b.index.rankOf(b.keys[who(rng)]);
        std::int64_t sum = 0;
        b.index.forRange(r - 5, 11, [&](std::int32_t, const RankIndex::Key& k) { sum += k.score; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankRowsAround);

// The server's start: every player filed one by one, in store order, so at random places.
void BM_RankLoad(benchmark::State& state) {
    std::mt19937 rng(19);
    std::uniform_int_distribution<std::int32_t> score(0, 1'000'000);
    std::uniform_int_distribution<std::int64_t> when(0, 1'000'000'000'000);
    std::vector<RankIndex::Key> keys;
    keys.reserve(kPlayers);
    for (std::uint32_t i = 0; i < kPlayers; ++i) keys.push_back({when(rng), score(rng), i});
    for (auto _ : state) {
        RankIndex index;
        for (const RankIndex::Key& k : keys) index.insert(k);
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_RankLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
