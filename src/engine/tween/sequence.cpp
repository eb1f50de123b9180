/*
 * Lays tweens, pauses and callbacks out on a timeline and plays them by moving each child's own
 * playhead. The append, join and insert calls pick a start time, then accept() vets the tween and
 * place() files it in items_, which stays sorted by start. Once running, the Tween base calls
 * applyLoop(), which hands every item it reaches its local time, and enterLoop(), which rewinds
 * the items between loops. Building ends at the first step, because the base then relies on
 * duration_ staying fixed.
 */
#include "engine/tween/sequence.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"

namespace qm {

namespace {
// A zero-length item that only runs its action.
class CallbackTween : public Tween {
  public:
    // The action sits in the completion slot, so a zero-length item fires it on its first forward
    // step, and the muting used for rewinds silences it too.
    explicit CallbackTween(std::function<void()> action) : Tween(0.0) {
        onComplete(std::move(action));
    }

  protected:
    void applyLoop(double, double) override {}
};

// Like the end of a tween, a slot this close to the playhead has begun.
constexpr double kStartSlack = 1e-9;

// Negative, NaN and infinite times all become 0, which keeps the sort order in items_ and the
// running duration_ well defined.
double sanitizeTime(double t) {
    return std::isfinite(t) && t > 0.0 ? t : 0.0;
}
}  // namespace

Sequence::Sequence() : Tween(0.0) {
    // The base default is OutQuad, which would bend the whole timeline; linear keeps item starts
    // in real seconds.
    ease_ = Ease::Linear;
}

Sequence::~Sequence() {
    // Children are shared and may outlive the sequence, and accept() walks parent_ pointers, so
    // none may be left dangling.
    for (auto& it : items_) it.tween->parent_ = nullptr;
}

bool Sequence::accept(Tween& tween) {
    if (hasStarted()) {
        Log::warn("Sequence: cannot add to a sequence that has started");
        return false;
    }
    if (tween.nested_ || tween.hasStarted() || !tween.isActive()) {
        Log::warn("Sequence: a tween that has started or already belongs to a sequence");
        return false;
    }
    // Climbs the chain of parents. If A holds B, then B.append(A) gets past the check above, as A
    // itself is not nested, but the climb from B reaches A and refuses it.
    for (Sequence* s = this; s; s = s->parent_)
        if (s == &tween) {
            Log::warn("Sequence: cannot contain itself");
            return false;
        }
    // An endless child would report an infinite total and push duration_ to infinity with it.
    if (tween.loops_ < 0) tween.loops_ = 1;
    return true;
}

// The child's total is read once, here, so its loops must be set before it is added; later changes
// do not lengthen the sequence.
void Sequence::place(double at, TweenPtr tween) {
    tween->nested_ = true;
    tween->parent_ = this;
    duration_ = std::max(duration_, at + tween->totalDuration());
    lastStart_ = at;
    // upper_bound lands behind equal starts: with items at 0, 1, 1 and 2, a new one at 1 goes just
    // before the 2.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double t, const Item& it) { return t < it.start; });
    items_.insert(pos, Item{at, std::move(tween), false});
}

Sequence& Sequence::append(const TweenPtr& tween) {
    // duration_ is the latest end of all items, not the end of the last one added. With A at 0 to
    // 3 and B inserted at 1 to 2, the next append starts at 3.
    return insert(duration_, tween);
}
Sequence& Sequence::append(Tween& tween) {
    return insert(duration_, tween);
}
Sequence& Sequence::join(const TweenPtr& tween) {
    return insert(lastStart_, tween);
}
Sequence& Sequence::join(Tween& tween) {
    return insert(lastStart_, tween);
}

Sequence& Sequence::insert(double at, const TweenPtr& tween) {
    if (tween && accept(*tween)) place(sanitizeTime(at), tween);
    return *this;
}

Sequence& Sequence::insert(double at, Tween& tween) {
    // shared_from_this() needs the tween to be owned by a shared_ptr already.
    if (accept(tween)) place(sanitizeTime(at), tween.shared_from_this());
    return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
    if (hasStarted()) {
        Log::warn("Sequence: cannot add to a sequence that has started");
        return *this;
    }
    // A join after a pause starts with the pause. At duration 2, an interval of 0.5 makes join use
    // 2 and append use 2.5.
    lastStart_ = duration_;
    duration_ += sanitizeTime(seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> action) {
    return insertCallback(duration_, std::move(action));
}

Sequence& Sequence::insertCallback(double at, std::function<void()> action) {
    if (!hasStarted())
        place(sanitizeTime(at), std::make_shared<CallbackTween>(std::move(action)));
    else
        Log::warn("Sequence: cannot add to a sequence that has started");
    return *this;
}

Sequence& Sequence::setEase(Ease ease) {
    Tween::setEase(ease);
    return *this;
}
Sequence& Sequence::setLoops(int loops, LoopType type) {
    Tween::setLoops(loops, type);
    return *this;
}
Sequence& Sequence::onStart(std::function<void()> action) {
    Tween::onStart(std::move(action));
    return *this;
}
Sequence& Sequence::onLoopComplete(std::function<void()> action) {
    Tween::onLoopComplete(std::move(action));
    return *this;
}
Sequence& Sequence::onComplete(std::function<void()> action) {
    Tween::onComplete(std::move(action));
    return *this;
}

void Sequence::applyLoop(double from, double to) {
    if (ease_ != Ease::Linear && duration_ > 0.0) {
        // The ease warps loop time itself: in a 4 second sequence an eased progress of 0.5 puts
        // the playhead at 2, whatever the clock says.
        from = progress(from) * duration_;
        to = progress(to) * duration_;
    }
    if (to >= from) {
        for (auto& it : items_) {
            // items_ is sorted, so nothing behind this one has begun either.
            if (to + kStartSlack < it.start) break;
            if (it.dropped) continue;
            Tween& t = *it.tween;
            // Times past the item's end are fine, as goTo() clamps them. An item at 1 lasting 0.5
            // gets 0.7 when the playhead reaches 1.7, and so completes.
            t.goTo(to - it.start);
            if (t.isKilled()) it.dropped = true;
            // A child's callback may have killed or completed this sequence.
            if (halted()) return;
        }
    } else {
        // Later items are undone first, so a property moved by two tweens ends up where the
        // earlier one has it. Items that never started are skipped, since goTo() would start them.
        for (auto i = items_.rbegin(); i != items_.rend(); ++i) {
            if (i->dropped || !i->tween->hasStarted()) continue;
            Tween& t = *i->tween;
            t.goTo(std::max(0.0, to - i->start));
            if (t.isKilled()) i->dropped = true;
        }
    }
}

void Sequence::enterLoop(long long loop) {
    // A restart, or a yo-yo's forward pass, plays every item afresh. Rewinding in reverse order
    // leaves each property at the value its earliest tween started from.
    if (loopType() == LoopType::Yoyo && (loop & 1)) return;
    // The counter silences nested sequences as well, which replay parts of their own loops while
    // being moved back.
    ++muted_;
    for (auto i = items_.rbegin(); i != items_.rend(); ++i) {
        if (i->dropped || !i->tween->hasStarted()) continue;
        i->tween->goTo(0.0);
        if (i->tween->isKilled()) i->dropped = true;
    }
    --muted_;
    // A zero-length item already stands at 0, so goTo(0.0) leaves it completed; this reset is what
    // lets its callback fire again.
    for (auto& it : items_) it.tween->resetForReplay();
}

// A matching nested sequence ends as a whole, any other passes the request down. Dropped items
// keep their time slot, as duration_ does not change.
void Sequence::dropTarget(const void* target, bool complete) {
    for (auto& it : items_) {
        if (it.dropped) continue;
        if (it.tween->target() == target) {
            it.tween->kill(complete);
            it.dropped = true;
        } else {
            it.tween->dropTarget(target, complete);
        }
    }
}

void Sequence::release() {
    Tween::release();
    for (auto& it : items_) it.tween->release();
}

void Sequence::resetForReplay() {
    Tween::resetForReplay();
    for (auto& it : items_) it.tween->resetForReplay();
}

}  // namespace qm
