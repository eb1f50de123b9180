#include "server/text_arena.hpp"

#include <cstring>
#include <stdexcept>

namespace qm::server {

TextArena::TextArena() {
    blocks_.reserve(kMaxBlocks);
}

// Each text is its length (one byte below 128, else two) followed by its bytes; a text never
// spans two blocks.
TextArena::Ref TextArena::add(std::string_view text) {
    if (text.empty()) return 0;
    if (text.size() > kMaxText) throw std::length_error("text too long for the arena");
    const std::size_t head = text.size() < 128 ? 1 : 2;
    if (used_ + head + text.size() > kBlock) {
        if (blocks_.size() >= kMaxBlocks) throw std::length_error("text arena full");
        blocks_.push_back(std::make_unique<char[]>(kBlock));
        // Offset 0 of the first block stays unused, so no text has the empty text's ref.
        used_ = blocks_.size() == 1 ? 1 : 0;
    }
    char* at = blocks_.back().get() + used_;
    const auto ref = static_cast<Ref>((blocks_.size() - 1) * kBlock + used_);
    if (head == 1) {
        at[0] = static_cast<char>(text.size());
    } else {
        at[0] = static_cast<char>(0x80 | (text.size() >> 8));
        at[1] = static_cast<char>(text.size() & 0xff);
    }
    std::memcpy(at + head, text.data(), text.size());
    used_ += head + text.size();
    return ref;
}

std::string_view TextArena::view(Ref ref) const {
    if (ref == 0) return {};
    const char* at = blocks_[ref / kBlock].get() + ref % kBlock;
    const auto first = static_cast<unsigned char>(at[0]);
    if (first < 0x80) return {at + 1, first};
    const std::size_t n = (std::size_t{first & 0x7fu} << 8) | static_cast<unsigned char>(at[1]);
    return {at + 2, n};
}

void TextArena::clear() {
    // Only while no one reads: the blocks go, the room for their list stays.
    blocks_.clear();
    used_ = kBlock;
}

}  // namespace qm::server
