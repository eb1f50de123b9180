#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "server/text_arena.hpp"

namespace qm::server {

// Finds a player's record number by uid in memory, so a score save need not read the store
// before it writes. An open-addressing table of 32-bit record numbers over the uids packed
// in an arena: about 32 bytes a player.
class UidIndex {
  public:
    // The record number of a uid, or 0.
    std::uint32_t find(std::string_view uid) const;
    // Files a uid under a record number (> 0); a uid filed before moves to the new number.
    void insert(std::string_view uid, std::uint32_t id);
    // The uid of a record number; empty when none is filed there.
    std::string_view uid(std::uint32_t id) const;
    std::size_t size() const { return size_; }
    void clear();

  private:
    std::size_t slotOf(std::string_view uid) const;  // where it is, or the empty slot to take
    std::size_t home(std::uint32_t id) const;        // where its uid's probe starts
    void erase(std::string_view uid);
    void grow();

    TextArena uids_;
    std::vector<TextArena::Ref> uidOf_;  // by record number
    std::vector<std::uint32_t> slots_;   // record numbers; 0 is empty
    std::size_t size_ = 0;
};

}  // namespace qm::server
