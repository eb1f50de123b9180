#pragma once
#include <cstdint>
#include <memory>

namespace qm {

class Scheduler;

// Which clock a timed task counts.
enum class TimeBase { Game, Real };

// A light reference to a timed task. Copies refer to the same task. Every call is safe after the
// task has run or been stopped, and after the scheduler itself is gone.
class TaskHandle {
  public:
    TaskHandle() = default;

    // True while the task may still fire.
    bool active() const;
    // Stops the task (if it still runs) and empties this handle.
    void stop();
    uint64_t id() const { return id_; }

  private:
    friend class Scheduler;
    TaskHandle(uint64_t id, std::weak_ptr<Scheduler*> link) : id_(id), link_(std::move(link)) {}

    uint64_t id_ = 0;
    std::weak_ptr<Scheduler*> link_;
};

}  // namespace qm
