/*
 * Ties the inbox list to its place in PermData: reads bilgiDepoData and saves what itemsJson makes
 * of the list.
 */
#include "ui/bilgi_deposu_manager.hpp"

#include "persistence/perm_data.hpp"

namespace qm {

const std::optional<std::string>& BilgiDeposuManager::storedText(const PermData& pd) const {
    return pd.bilgiDepoData;
}

void BilgiDeposuManager::store(PermData& pd, const std::vector<InboxItem>& list) {
    pd.saveBilgiDeopsuList(itemsJson(list));
}

}  // namespace qm
