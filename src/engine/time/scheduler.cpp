/*
 * Keeps timed tasks in a list and fires them from advance(). A pass repeatedly picks the earliest
 * due task across both clocks, sets the clocks to that moment and runs its action; per-frame tasks
 * run last, at the frame's end time. Stopping a task during a pass only marks it dead, and the
 * list is purged when the pass ends, so a running action keeps its storage. Handles reach the
 * scheduler through a shared pointer that the destructor nulls.
 */
#include "engine/time/scheduler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"

namespace qm {

namespace {
// Frames of 1/60 s do not add up to whole seconds exactly; a task this close to the frame end
// belongs to the frame.
constexpr double kDueSlack = 1e-9;

double sane(double dt) {
    return std::isfinite(dt) && dt > 0.0 ? dt : 0.0;
}
}  // namespace

Scheduler::Scheduler() : self_(std::make_shared<Scheduler*>(this)) {}

Scheduler::~Scheduler() {
    *self_ = nullptr;
}

TaskHandle Scheduler::add(std::unique_ptr<Task> task, double delay) {
    // Ids start at 1, which leaves 0 to mean an empty handle.
    task->id = nextId_++;
    task->due = now(task->base) + delay;
    // Inside a pass a task without delay would be due at once and could chain forever.
    if (inPass_ && delay <= 0.0) task->heldUntilPass = pass_;
    if (task->period < 0.0 && inPass_) task->heldUntilPass = pass_;
    uint64_t id = task->id;
    tasks_.push_back(std::move(task));
    return TaskHandle(id, self_);
}

TaskHandle Scheduler::after(double seconds, std::function<void()> action, const void* owner,
                            TimeBase base) {
    if (!action) return {};
    auto t = std::make_unique<Task>();
    t->base = base;
    t->owner = owner;
    t->action = std::move(action);
    return add(std::move(t), std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
}

TaskHandle Scheduler::everySecond(std::function<void()> tick, const void* owner, TimeBase base) {
    return every(1.0, std::move(tick), owner, base);
}

TaskHandle Scheduler::every(double period, std::function<void()> tick, const void* owner,
                            TimeBase base) {
    if (!tick) return {};
    // A zero period would leave the task due at the same moment again and again, and the pass
    // would never end.
    if (!std::isfinite(period) || period <= 0.0) {
        Log::warn("Scheduler: a repeating task needs a positive period");
        return {};
    }
    auto t = std::make_unique<Task>();
    t->period = period;
    t->base = base;
    t->owner = owner;
    t->action = std::move(tick);
    return add(std::move(t), period);
}

TaskHandle Scheduler::everyFrame(std::function<void(double)> tick, const void* owner,
                                 TimeBase base) {
    if (!tick) return {};
    auto t = std::make_unique<Task>();
    // The negative period marks a per-frame task, which the due-time loop skips.
    t->period = -1.0;
    t->base = base;
    t->owner = owner;
    t->frameAction = std::move(tick);
    return add(std::move(t), 0.0);
}

void Scheduler::stopOwnedBy(const void* owner) {
    // Tasks without an owner store null, so a null argument would match all of them.
    if (!owner) return;
    for (auto& t : tasks_)
        if (t->owner == owner) t->alive = false;
    compact();
}

void Scheduler::stopAll() {
    for (auto& t : tasks_) t->alive = false;
    compact();
}

bool Scheduler::isActive(uint64_t id) const {
    for (auto& t : tasks_)
        if (t->id == id) return t->alive;
    return false;
}

void Scheduler::stopId(uint64_t id) {
    for (auto& t : tasks_)
        if (t->id == id) {
            t->alive = false;
            break;
        }
    compact();
}

size_t Scheduler::activeCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->alive; }));
}

void Scheduler::compact() {
    // Actions may be running; their tasks must stay put until the pass is over.
    if (inPass_) return;
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return !t->alive; });
}

void Scheduler::advance(double gameDt, double realDt) {
    if (inPass_) {
        Log::warn("Scheduler: advance() called from inside a timed task; ignored");
        return;
    }
    const double dt[2] = {sane(gameDt), sane(realDt)};
    const double start[2] = {now_[0], now_[1]};
    const double end[2] = {start[0] + dt[0], start[1] + dt[1]};
    ++pass_;
    inPass_ = true;
    // Restores the state even when an action throws, so the clocks reach the frame end and later
    // passes are not refused.
    struct PassGuard {
        Scheduler* s;
        const double* end;
        ~PassGuard() {
            s->now_[0] = end[0];
            s->now_[1] = end[1];
            s->inPass_ = false;
            s->compact();
        }
    } guard{this, end};

    // Where within the frame a due time falls, comparable across both clocks.
    auto place = [&](const Task& t) {
        size_t b = index(t.base);
        // With a game frame of 0.5 from 10, a task due at 10.25 sits at 0.5; with a real frame of
        // 0.1 from 20, one due at 20.02 sits at 0.2 and fires first. A clock that stands still
        // uses the plain difference to avoid dividing by zero.
        return dt[b] > 0.0 ? (t.due - start[b]) / dt[b] : t.due - start[b];
    };

    // Searches afresh after each firing, since the action may have added or stopped tasks. A
    // one-second task due at 1 fires three times in a frame from 0 to 3.5.
    for (;;) {
        Task* best = nullptr;
        double bestPlace = 0.0;
        // Tasks are few; a scan per firing is cheaper than keeping a heap in step with stops.
        for (auto& tp : tasks_) {
            Task& t = *tp;
            if (!t.alive || t.period < 0.0 || t.heldUntilPass >= pass_) continue;
            if (t.due > end[index(t.base)] + kDueSlack) continue;
            double p = place(t);
            if (!best || p < bestPlace || (p == bestPlace && t.id < best->id)) {
                best = &t;
                bestPlace = p;
            }
        }
        if (!best) break;

        size_t b = index(best->base);
        // A task held over from the last pass can be due before this frame, and the slack can put
        // one just past its end.
        double f = std::clamp(bestPlace, 0.0, 1.0);
        now_[0] = start[0] + dt[0] * f;
        now_[1] = start[1] + dt[1] * f;
        // The task's own clock gets the exact due time, so chained waits do not pick up
        // interpolation error.
        now_[b] = std::max(best->due, start[b]);

        // Updated before the action runs, so a stop from inside it sticks and a one-shot task
        // already reads as inactive. Adding to the due time, not to now, keeps repeats from
        // drifting.
        if (best->period > 0.0)
            best->due += best->period;
        else
            best->alive = false;
        best->action();
    }

    // The last firing may have left the clocks in mid-frame.
    now_[0] = end[0];
    now_[1] = end[1];
    // Loops by index because a tick may add tasks and so reallocate the vector.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (!t.alive || t.period >= 0.0 || t.heldUntilPass >= pass_) continue;
        t.frameAction(dt[index(t.base)]);
    }
}

}  // namespace qm
