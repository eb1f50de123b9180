#pragma once
#include "ui/inbox_list.hpp"

namespace qm {

// The inbox: messages the game's makers sent to this player or to everyone.
class InboxManager : public InboxList {
  public:
    const char* typeName() const override { return "InboxManager"; }

  protected:
    const char* storeKey() const override { return "inboxData"; }
    const char* seenKey() const override { return "inboxSeenId"; }
    const std::optional<std::string>& storedText(const PermData& pd) const override;
    void store(PermData& pd, const std::vector<InboxItem>& list) override;
};

}  // namespace qm
