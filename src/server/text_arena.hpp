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
//
// A text once added stays where it is: its view may be read on another thread while texts
// are added, as long as its ref reached that thread through a lock or a queue (the list of
// blocks never moves; it is made big enough for all of them at once).
class TextArena {
  public:
    TextArena();
    // Where a text lies; 0 is the empty text.
    using Ref = std::uint32_t;
    static constexpr std::size_t kMaxText = 16383;

    // Throws std::length_error for a text over kMaxText bytes or a full arena (4 GiB).
    Ref add(std::string_view text);
    std::string_view view(Ref ref) const;
    // Bytes taken, including the blocks' unused tails.
    std::size_t capacity() const { return blocks_.size() * kBlock; }
    void clear();

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    static constexpr std::size_t kMaxBlocks = (std::size_t{1} << 32) / kBlock;  // refs are 32 bits
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = kBlock;  // in the last block; a full one until the first is made
};

}  // namespace qm::server
