#pragma once
#include <functional>
#include <memory>

#include "engine/tween/ease.hpp"

namespace qm {

class SceneObject;
struct LifeToken;
class Sequence;
class TweenManager;

enum class LoopType {
    Restart,  // every loop plays from the start again
    Yoyo,     // odd loops play backwards
};

// Something that plays over time: a property tween, a shake or a sequence.
//
// Made by TweenManager, which plays it from its next update() on: that update starts it (a "to"
// tween reads its start value then) and already advances it by the update's full delta. Inside
// a sequence, a tween starts when its slot begins. A tween whose object has died is dropped
// without any callback.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    explicit Tween(double duration);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& setEase(Ease ease);
    // loops: how many times to play (1 = once), -1 without end.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& onStart(std::function<void()> action);
    // After every loop, the last one included.
    Tween& onLoopComplete(std::function<void()> action);
    Tween& onComplete(std::function<void()> action);
    // Ties the tween to an object: it dies with it and killTarget(&object) ends it.
    Tween& linkTo(const SceneObject& object);
    // The key killTarget() matches; property tweens have their object as target already.
    Tween& setTarget(const void* target);

    // Stops the tween; with `complete`, it first jumps to its end and fires its callbacks.
    void kill(bool complete = false);
    // Jumps to the end (an endless tween: the end of its current loop), fires onComplete.
    void complete();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }

    // Not finished and not killed (also before the first update).
    bool isActive() const { return state_ == State::Playing; }
    // Active and not paused.
    bool isPlaying() const { return isActive() && !paused_; }
    bool isComplete() const { return state_ == State::Completed; }
    bool isKilled() const { return state_ == State::Killed; }
    bool hasStarted() const { return started_; }
    bool isPaused() const { return paused_; }

    // One loop, in seconds.
    double duration() const { return duration_; }
    // All loops; infinity for an endless tween.
    double totalDuration() const;
    // Time played so far over all loops.
    double elapsed() const { return pos_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    long long completedLoops() const { return completedLoops_; }
    Ease ease() const { return ease_; }
    const void* target() const { return target_; }
    bool isNested() const { return nested_; }

  protected:
    // Called once, when the tween first starts: capture start values here.
    virtual void begin() {}
    // Shows the state at time `to` within one loop, coming from `from` (both in [0, duration],
    // already mirrored for backward yo-yo loops).
    virtual void applyLoop(double from, double to) = 0;
    // A new loop is about to play (loop index from 0). Sequences rewind their children here.
    virtual void enterLoop(long long /*loop*/) {}
    // Sequences drop their children that target `target`.
    virtual void dropTarget(const void* /*target*/, bool /*complete*/) {}
    virtual bool alive() const;
    // Drops the callbacks once the tween is over, so captures that point back at it are freed.
    virtual void release();
    // Back to its unplayed state (keeping its captured start values) for a replay.
    virtual void resetForReplay();

    // Eased progress of a time within one loop.
    float progress(double loopTime) const;
    void setObject(SceneObject& object);

    double duration_ = 0.0;
    Ease ease_ = Ease::OutQuad;

  private:
    friend class TweenManager;
    friend class Sequence;
    enum class State { Playing, Completed, Killed };

    // Moves the playhead to total time p.
    void goTo(double p);
    void doGoTo(double p);
    void playLoop(long long loop, double from, double to);
    long long loopIndex(double p) const;
    bool halted() const { return state_ != State::Playing || completeRequested_; }
    bool isEndless() const { return loops_ < 0; }
    void fire(const std::function<void()>& action);

    double pos_ = 0.0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    long long completedLoops_ = 0;
    State state_ = State::Playing;
    bool started_ = false;
    bool paused_ = false;
    bool nested_ = false;
    bool managed_ = false;  // handed to a TweenManager
    bool busy_ = false;
    bool completeRequested_ = false;
    Sequence* parent_ = nullptr;
    const void* target_ = nullptr;
    std::shared_ptr<LifeToken> life_;
    std::function<void()> onStart_, onLoopComplete_, onComplete_;

    // Callbacks stay quiet while a sequence silently rewinds its children.
    static int muted_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace qm
