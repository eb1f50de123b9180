// The in-memory uid lookup of the rankings and the text arena under it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/text_arena.hpp"
#include "server/uid_index.hpp"

namespace qm::server {
namespace {

TEST(TextArenaTest, TextsOfEveryLengthComeBackWholeAcrossBlocks) {
    TextArena arena;
    EXPECT_EQ(arena.add(""), 0u);
    EXPECT_EQ(arena.view(0), "");
    // The one- and two-byte length heads, the longest text, and enough of them to fill
    // several blocks, so some land at a block's very end and the next starts a new one.
    std::vector<std::string> texts;
    for (std::size_t n :
         {std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{129}, std::size_t{255},
          std::size_t{256}, std::size_t{4095}, TextArena::kMaxText})
        texts.push_back(std::string(n, static_cast<char>('a' + n % 26)));
    for (int i = 0; i < 3000; ++i) texts.push_back(std::to_string(i) + std::string(997, 'x'));
    texts.push_back(std::string("\xd0\x94\xc4\xb0 \0 end", 10));
    std::vector<TextArena::Ref> refs;
    for (const auto& t : texts) refs.push_back(arena.add(t));
    EXPECT_GE(arena.capacity(), std::size_t{3} << 20);
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(arena.view(refs[i]), texts[i]) << i;
    EXPECT_THROW(arena.add(std::string(TextArena::kMaxText + 1, 'z')), std::length_error);
}

// Random inserts over a small set of uids and record numbers, so uids move to other numbers
// and numbers to other uids often, the table grows several times and removals shift probe
// runs; after every step the index must agree with two plain maps.
TEST(UidIndexTest, AgreesWithAPlainMapThroughMovesAndGrowth) {
    UidIndex index;
    std::map<std::string, std::uint32_t> idOf;
    std::map<std::uint32_t, std::string> uidOf;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> uidPick(0, 1499), idPick(1, 1800);
    auto uidName = [](int n) { return "1766" + std::to_string(n * 7919 % 100003); };
    for (int step = 0; step < 20000; ++step) {
        const std::string uid = uidName(uidPick(rng));
        const auto id = static_cast<std::uint32_t>(idPick(rng));
        index.insert(uid, id);
        if (auto it = idOf.find(uid); it != idOf.end()) uidOf.erase(it->second);
        if (auto it = uidOf.find(id); it != uidOf.end()) idOf.erase(it->second);
        idOf[uid] = id;
        uidOf[id] = uid;
        if (step % 997 == 0 || step == 19999) {
            ASSERT_EQ(index.size(), idOf.size()) << step;
            for (int n = 0; n < 1500; ++n) {
                auto it = idOf.find(uidName(n));
                ASSERT_EQ(index.find(uidName(n)), it == idOf.end() ? 0u : it->second)
                    << "step " << step << " uid " << uidName(n);
            }
            for (std::uint32_t id2 = 1; id2 <= 1800; ++id2) {
                auto it = uidOf.find(id2);
                ASSERT_EQ(index.uid(id2), it == uidOf.end() ? "" : it->second) << id2;
            }
        }
    }
    EXPECT_EQ(index.find(""), 0u);
    EXPECT_EQ(index.find("never filed"), 0u);
    index.clear();
    EXPECT_EQ(index.find(uidName(0)), 0u);
    EXPECT_EQ(index.size(), 0u);
}

}  // namespace
}  // namespace qm::server
