#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qm::server {

// Short texts (uids, nicknames) of a million players, packed one after another in large
// blocks instead of one heap string each: no per-string allocation, no 32-byte string
// object per player. Texts are only added; replacing one leaves its old bytes behind until
// the server starts again.
class TextArena {
  public:
    // Where a text lies; 0 is the empty text.
    using Ref = std::uint32_t;
    static constexpr std::size_t kMaxText = 16383;

    // Throws std::length_error for a text over kMaxText bytes or a full arena (4 GiB).
    Ref add(std::string_view text);
    std::string_view view(Ref ref) const;
    // Asks the memory for a text that will be read soon.
    void prefetch(Ref ref) const {
        if (ref != 0) __builtin_prefetch(blocks_[ref / kBlock].get() + ref % kBlock);
    }
    // Bytes taken, including the blocks' unused tails.
    std::size_t capacity() const { return blocks_.size() * kBlock; }
    void clear();

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = kBlock;  // in the last block; a full one until the first is made
};

}  // namespace qm::server
