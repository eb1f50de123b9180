/*
 * Adapts InboxList to the info depot by supplying its two keys and its way to read and save the
 * stored text; everything else comes from the base class.
 */
#pragma once
#include "ui/inbox_list.hpp"

namespace qm {

// The info depot: short articles every player sees.
class BilgiDeposuManager : public InboxList {
  public:
    const char* typeName() const override { return "BilgiDeposuManager"; }

  protected:
    const char* storeKey() const override { return "bilgiDepoData"; }
    const char* seenKey() const override { return "bilgiDepoSeenId"; }
    const std::optional<std::string>& storedText(const PermData& pd) const override;
    void store(PermData& pd, const std::vector<InboxItem>& list) override;
};

}  // namespace qm
