/*
 * Moves a playhead over the loops of a tween and turns each move into applyLoop() calls, state
 * changes and callbacks. goTo() is the way in: it blocks re-entry and hands over to doGoTo(),
 * which starts the tween on first use and then walks loop by loop. Callbacks may kill or complete
 * the tween while it runs, so halted() is checked between steps, and a complete() asked for in
 * mid-step is put off until goTo() has unwound.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/scene_object.hpp"

namespace qm {

// Shared by all tweens and counted rather than flagged, because silent rewinds can nest.
int Tween::muted_ = 0;

namespace {
// An endless tween far shorter than a frame must not spin through millions of loops after a
// long pause; beyond this many loops in one step the surplus (an even number) is skipped.
constexpr long long kMaxLoopsPerStep = 1000;
// Frame deltas do not add up to the designed durations exactly; this close to the end is the end.
constexpr double kEndSlack = 1e-9;
}  // namespace

Tween::Tween(double duration)
    : duration_(std::isfinite(duration) && duration > 0.0 ? duration : 0.0) {}

Tween::~Tween() = default;

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    // Zero loops count as one, and every negative number becomes -1.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::onStart(std::function<void()> action) {
    onStart_ = std::move(action);
    return *this;
}

Tween& Tween::onLoopComplete(std::function<void()> action) {
    onLoopComplete_ = std::move(action);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> action) {
    onComplete_ = std::move(action);
    return *this;
}

Tween& Tween::linkTo(const SceneObject& object) {
    target_ = &object;
    life_ = object.lifeToken();
    return *this;
}

Tween& Tween::setTarget(const void* target) {
    // Changes only the key; a life token set earlier stays in force.
    target_ = target;
    return *this;
}

void Tween::setObject(SceneObject& object) {
    target_ = &object;
    life_ = object.lifeToken();
}

bool Tween::alive() const {
    return !life_ || life_->alive;
}

double Tween::totalDuration() const {
    // Tested before endlessness, so a zero-length tween has a finite end and completes on its
    // first step even with endless loops.
    if (duration_ <= 0.0) return 0.0;
    if (isEndless()) return std::numeric_limits<double>::infinity();
    return duration_ * loops_;
}

float Tween::progress(double loopTime) const {
    if (duration_ <= 0.0) return 1.f;
    return applyEase(ease_, static_cast<float>(loopTime / duration_));
}

long long Tween::loopIndex(double p) const {
    if (duration_ <= 0.0) return 0;
    double k = std::floor(p / duration_);
    // The very end belongs to the last loop: for 3 loops of 2 seconds, 6 / 2 gives 3, which is
    // held at 2.
    if (!isEndless()) k = std::min(k, static_cast<double>(loops_ - 1));
    return std::max(0LL, static_cast<long long>(k));
}

void Tween::fire(const std::function<void()>& action) {
    if (action && muted_ == 0) action();
}

void Tween::playLoop(long long loop, double from, double to) {
    // Mirrors the times on odd loops: with duration 2, a step from 0.5 to 1.5 is applied as 1.5 to
    // 0.5.
    if (loopType_ == LoopType::Yoyo && (loop & 1))
        applyLoop(duration_ - from, duration_ - to);
    else
        applyLoop(from, to);
}

void Tween::goTo(double p) {
    if (busy_) return;  // moved again from one of its own callbacks: the running move wins
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    };
    {
        Busy busy(busy_);
        doGoTo(p);
    }
    if (completeRequested_) {
        completeRequested_ = false;
        complete();
    }
}

// Order matters here: the life check comes before begin(), and begin() comes before onStart and
// the first applyLoop().
void Tween::doGoTo(double p) {
    if (state_ == State::Killed) return;
    if (state_ == State::Completed && p >= pos_) return;
    if (!alive()) {
        state_ = State::Killed;
        return;
    }
    const double total = totalDuration();
    p = std::clamp(p, 0.0, total);
    if (p > total - kEndSlack) p = total;
    if (!started_) {
        started_ = true;
        begin();
        if (!alive()) {
            state_ = State::Killed;
            return;
        }
        fire(onStart_);
        if (halted()) return;
        enterLoop(0);
    }

    if (p < pos_) {
        // Only a sequence playing backwards moves a tween back; no callbacks on the way.
        long long k0 = loopIndex(pos_), k1 = loopIndex(p);
        if (k0 == k1) {
            playLoop(k1, pos_ - k1 * duration_, p - k1 * duration_);
        } else {
            // Crossing a loop boundary backwards re-enters the earlier loop and replays it from
            // its start. With duration 1, going from 2.4 to 1.3 enters loop 1 and plays it from 0
            // to 0.3.
            ++muted_;
            enterLoop(k1);
            playLoop(k1, 0.0, p - k1 * duration_);
            --muted_;
        }
        pos_ = p;
        completedLoops_ = k1;
        if (state_ == State::Completed) state_ = State::Playing;
        return;
    }

    long long k0 = loopIndex(pos_);
    const long long k1 = loopIndex(p);
    double from = pos_ - k0 * duration_;
    // One pass per loop touched. With duration 1, going from 0.5 to 2.25 plays 0.5 to 1, 0 to 1
    // and 0 to 0.25, and onLoopComplete fires twice.
    for (long long k = k0;; ++k) {
        if (k != k0) {
            enterLoop(k);
            if (halted()) return;
        }
        double to = k == k1 ? p - k * duration_ : duration_;
        playLoop(k, k == k0 ? from : 0.0, to);
        if (halted()) return;
        if (k == k1) break;
        // Position and count are updated before the callback, so it reads the finished loop's
        // values.
        pos_ = (k + 1) * duration_;
        ++completedLoops_;
        fire(onLoopComplete_);
        if (halted()) return;
        if (k1 - k > kMaxLoopsPerStep) {
            // With k = 0 and k1 = 5000 the skip is 4998, which leaves loop 4999 to play whole and
            // 5000 to play in part. Clearing the low bit keeps a yo-yo's direction right.
            long long skip = (k1 - k - 2) & ~1LL;
            k += skip;
            completedLoops_ += skip;
        }
    }
    pos_ = p;
    if (p >= total) {
        ++completedLoops_;
        state_ = State::Completed;
        fire(onLoopComplete_);
        fire(onComplete_);
    }
}

void Tween::complete() {
    if (!isActive()) return;
    if (busy_) {
        completeRequested_ = true;
        return;
    }
    if (!isEndless() || duration_ <= 0.0) {
        goTo(totalDuration());
        return;
    }
    // Endless: finish the loop in progress and stop there.
    if (!started_) goTo(0.0);
    if (!isActive()) return;
    long long k = loopIndex(pos_);
    // playLoop() is called directly here, so the guard that goTo() normally holds is set by hand.
    busy_ = true;
    playLoop(k, pos_ - k * duration_, duration_);
    busy_ = false;
    if (!isActive()) return;
    pos_ = (k + 1) * duration_;
    state_ = State::Completed;
    fire(onComplete_);
}

void Tween::kill(bool complete) {
    if (!isActive()) return;
    if (complete) {
        this->complete();
        if (completeRequested_) return;  // finishes when its running step returns
    }
    if (isActive()) state_ = State::Killed;
}

// started_ stays true, so a replay runs neither begin() nor onStart again.
void Tween::resetForReplay() {
    pos_ = 0.0;
    completedLoops_ = 0;
    if (state_ == State::Completed) state_ = State::Playing;
}

void Tween::release() {
    onStart_ = nullptr;
    onLoopComplete_ = nullptr;
    onComplete_ = nullptr;
}

}  // namespace qm
