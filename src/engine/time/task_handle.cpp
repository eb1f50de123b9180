/*
 * Queries and stops a task by id through a weak link to its scheduler.
 */
#include "engine/time/task_handle.hpp"

#include "engine/time/scheduler.hpp"

namespace qm {

bool TaskHandle::active() const {
    if (id_ == 0) return false;
    auto link = link_.lock();
    return link && *link && (*link)->isActive(id_);
}

void TaskHandle::stop() {
    if (id_ != 0) {
        if (auto link = link_.lock(); link && *link) (*link)->stopId(id_);
    }
    // Only this copy is emptied.
    id_ = 0;
    link_.reset();
}

}  // namespace qm
