#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/task_handle.hpp"

namespace qm {

// Timed tasks: wait N seconds then act once, or tick every second (or every period) until
// stopped, or run once per frame. A task may name an owner (usually its component) so that the
// owner's tasks stop with it.
//
// advance() fires the tasks that fall due within the frame in due-time order, ties in creation
// order; a long frame fires everything it covers, a repeating task once per elapsed period.
// While an action runs, now() reads that task's due time, so a wait started inside an action
// counts from the moment the action was due, not from the end of the frame. A task created
// inside an action fires in the same frame only when it falls due within it; one with no delay
// at all waits for the next frame. A task stopped from inside an action never fires.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    TaskHandle after(double seconds, std::function<void()> action, const void* owner = nullptr,
                     TimeBase base = TimeBase::Game);
    // First tick one second from now; a per-second countdown.
    TaskHandle everySecond(std::function<void()> tick, const void* owner = nullptr,
                           TimeBase base = TimeBase::Game);
    // First tick one period from now. A period that is not positive is refused (inactive handle).
    TaskHandle every(double period, std::function<void()> tick, const void* owner = nullptr,
                     TimeBase base = TimeBase::Game);
    // Runs at the end of every advance() after the one that created it, with that frame's delta.
    TaskHandle everyFrame(std::function<void(double dt)> tick, const void* owner = nullptr,
                          TimeBase base = TimeBase::Game);

    void stop(TaskHandle& handle) { handle.stop(); }
    // Stops every task of the owner; a null owner stops nothing.
    void stopOwnedBy(const void* owner);
    void stopAll();

    bool isActive(uint64_t id) const;
    void stopId(uint64_t id);

    void advance(double gameDt, double realDt);
    double now(TimeBase base = TimeBase::Game) const { return now_[index(base)]; }
    size_t activeCount() const;

  private:
    struct Task {
        uint64_t id = 0;
        double due = 0.0;
        double period = 0.0;  // 0: once; > 0: repeating; < 0: every frame
        TimeBase base = TimeBase::Game;
        const void* owner = nullptr;
        std::function<void()> action;
        std::function<void(double)> frameAction;
        bool alive = true;
        uint64_t heldUntilPass = 0;  // a task may not fire in a pass numbered <= this
    };

    static size_t index(TimeBase base) { return base == TimeBase::Game ? 0 : 1; }
    TaskHandle add(std::unique_ptr<Task> task, double delay);
    void compact();

    std::vector<std::unique_ptr<Task>> tasks_;
    double now_[2] = {0.0, 0.0};
    uint64_t nextId_ = 1;
    uint64_t pass_ = 0;
    bool inPass_ = false;
    std::shared_ptr<Scheduler*> self_;
};

}  // namespace qm
