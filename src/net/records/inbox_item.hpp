#pragma once
#include <string>

namespace qm {

// One inbox message or info depot article; a higher id is a newer item.
struct InboxItem {
    int id = 0;
    std::string date;
    std::string subject;
    std::string message;

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("date", date);
        v("subject", subject);
        v("message", message);
    }
};

}  // namespace qm
