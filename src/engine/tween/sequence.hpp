#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.hpp"

namespace qm {

// Tweens, pauses and callbacks laid out on one timeline.
//
// A tween put into a sequence leaves the manager's own list and plays when its slot begins (its
// start value is read then). Items that start at the same time play in the order they were
// added. Callbacks and the completions of inner tweens fire on forward passes only: a yo-yo
// loop plays its tweens backwards silently. A sequence can be built only before it starts; a
// tween can belong to one sequence only. Inner endless tweens play once.
class Sequence : public Tween {
  public:
    Sequence();
    ~Sequence() override;

    // After everything added so far.
    Sequence& append(const TweenPtr& tween);
    Sequence& append(Tween& tween);
    // At the start time of the item added last.
    Sequence& join(const TweenPtr& tween);
    Sequence& join(Tween& tween);
    // At a time from the sequence's start; may lie past the current end.
    Sequence& insert(double at, const TweenPtr& tween);
    Sequence& insert(double at, Tween& tween);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> action);
    Sequence& insertCallback(double at, std::function<void()> action);

    // The common settings, returning the sequence for chaining.
    Sequence& setEase(Ease ease);
    Sequence& setLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& onStart(std::function<void()> action);
    Sequence& onLoopComplete(std::function<void()> action);
    Sequence& onComplete(std::function<void()> action);

    size_t itemCount() const { return items_.size(); }

  protected:
    void applyLoop(double from, double to) override;
    void enterLoop(long long loop) override;
    void dropTarget(const void* target, bool complete) override;
    void release() override;
    void resetForReplay() override;

  private:
    struct Item {
        double start = 0.0;
        TweenPtr tween;
        bool dropped = false;
    };
    bool accept(Tween& tween);
    void place(double at, TweenPtr tween);

    std::vector<Item> items_;  // sorted by start, stable
    double lastStart_ = 0.0;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace qm
