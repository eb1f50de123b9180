#include "server/uid_index.hpp"

#include <algorithm>
#include <functional>

namespace qm::server {

std::size_t UidIndex::slotOf(std::string_view uid) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(uid)&mask;
    while (slots_[i] != 0 && uids_.view(uidOf_[slots_[i]]) != uid) i = (i + 1) & mask;
    return i;
}

std::uint32_t UidIndex::find(std::string_view uid) const {
    if (slots_.empty() || uid.empty()) return 0;
    return slots_[slotOf(uid)];
}

std::string_view UidIndex::uid(std::uint32_t id) const {
    return id < uidOf_.size() ? uids_.view(uidOf_[id]) : std::string_view();
}

void UidIndex::insert(std::string_view uid, std::uint32_t id) {
    if (id == 0 || uid.empty() || find(uid) == id) return;
    // The store gave the uid another record, or the number another uid (a row replaced by
    // another process): neither old pairing may be found again.
    erase(uid);
    erase(this->uid(id));
    // Kept at most half full, so a probe ends after a step or two.
    if ((size_ + 1) * 2 > slots_.size()) grow();
    if (uidOf_.size() <= id)
        uidOf_.resize(
            std::max<std::size_t>(std::size_t{id} + 1, uidOf_.size() + uidOf_.size() / 2));
    uidOf_[id] = uids_.add(uid);
    slots_[slotOf(uid)] = id;
    ++size_;
}

std::size_t UidIndex::home(std::uint32_t id) const {
    return std::hash<std::string_view>{}(uids_.view(uidOf_[id])) & (slots_.size() - 1);
}

void UidIndex::erase(std::string_view uid) {
    if (slots_.empty() || uid.empty()) return;
    std::size_t hole = slotOf(uid);
    if (slots_[hole] == 0) return;
    uidOf_[slots_[hole]] = 0;
    --size_;
    // Linear probing without tombstones: the rows after the hole that probed past it move
    // back into it, so every probe still ends at the first empty slot.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
        const std::size_t h = home(slots_[j]);
        const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
        if (stays) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = 0;
}

void UidIndex::grow() {
    std::vector<std::uint32_t> old;
    old.swap(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
    for (std::uint32_t id : old)
        if (id != 0) slots_[slotOf(uids_.view(uidOf_[id]))] = id;
}

void UidIndex::clear() {
    uids_.clear();
    uidOf_.clear();
    uidOf_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
}

}  // namespace qm::server
