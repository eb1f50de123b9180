#pragma once
#include <vector>

#include "net/records/inbox_item.hpp"

namespace qm {

// The stored form of the inbox and of the info depot: {"list": [items...]}.
struct InboxItemContainer {
    std::vector<InboxItem> list;

    template <class V>
    void visit(V& v) {
        v("list", list);
    }
};

using BilgiDeposuContainer = InboxItemContainer;

}  // namespace qm
