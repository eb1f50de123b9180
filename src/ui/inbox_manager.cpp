/*
 * Reads the inbox's stored text from PermData::inboxData and writes new lists back through
 * saveInboxList().
 */
#include "ui/inbox_manager.hpp"

#include "persistence/perm_data.hpp"

namespace qm {

const std::optional<std::string>& InboxManager::storedText(const PermData& pd) const {
    return pd.inboxData;
}

void InboxManager::store(PermData& pd, const std::vector<InboxItem>& list) {
    pd.saveInboxList(itemsJson(list));
}

}  // namespace qm
