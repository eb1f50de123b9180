/*
 * Owns the tweens in play and advances them by the frame's delta. Factories and add() put new
 * tweens in pending_; update() moves them to active_, steps each with goTo(), then sweeps out the
 * finished ones. Until that move a sequence can claim a tween, which marks it nested, and the
 * manager then drops its own pointer and leaves the tween to the sequence. Kills change only a
 * tween's state, so the lists shrink in update() alone.
 */
#include "engine/tween/tween_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.hpp"

namespace qm {

using Property = PropertyTween::Property;

TweenManager::TweenManager() {
    active_.reserve(256);
    pending_.reserve(64);
}

TweenManager::~TweenManager() {
    // Callbacks can hold shared pointers back to their own tween, and clearing them breaks that
    // cycle.
    for (auto& t : active_) t->release();
    // A nested tween waiting here belongs to its sequence, which may be held elsewhere and still
    // need the callbacks.
    for (auto& t : pending_)
        if (!t->isNested()) t->release();
}

std::shared_ptr<PropertyTween> TweenManager::move(SceneObject& object, Vec2 to, double duration) {
    return track(std::make_shared<PropertyTween>(object, Property::Position, to, duration));
}

std::shared_ptr<PropertyTween> TweenManager::moveWorld(SceneObject& object, Vec2 screenTo,
                                                       double duration) {
    return track(
        std::make_shared<PropertyTween>(object, Property::WorldPosition, screenTo, duration));
}

std::shared_ptr<PropertyTween> TweenManager::moveWorld(SceneObject& object,
                                                       const SceneObject& destination,
                                                       double duration) {
    return track(std::make_shared<PropertyTween>(object, destination, duration));
}

std::shared_ptr<PropertyTween> TweenManager::scale(SceneObject& object, float to, double duration) {
    return scale(object, Vec2{to, to}, duration);
}

std::shared_ptr<PropertyTween> TweenManager::scale(SceneObject& object, Vec2 to, double duration) {
    return track(std::make_shared<PropertyTween>(object, Property::Scale, to, duration));
}

std::shared_ptr<PropertyTween> TweenManager::rotate(SceneObject& object, float to,
                                                    double duration) {
    // Single-number properties travel in x, with y left at 0.
    return track(
        std::make_shared<PropertyTween>(object, Property::Rotation, Vec2{to, 0.f}, duration));
}

std::shared_ptr<PropertyTween> TweenManager::fade(SceneObject& object, float to, double duration) {
    return track(std::make_shared<PropertyTween>(object, Property::Alpha, Vec2{to, 0.f}, duration));
}

std::shared_ptr<PropertyTween> TweenManager::value(float from, float to, double duration,
                                                   std::function<void(float)> setter) {
    return track(std::make_shared<PropertyTween>(from, to, duration, std::move(setter)));
}

std::shared_ptr<ShakeTween> TweenManager::shake(SceneObject& object, double duration,
                                                float strength, int vibrato, float randomness,
                                                bool fadeOut, std::mt19937_64& random) {
    return shake(object, duration, Vec2{strength, strength}, vibrato, randomness, fadeOut, random);
}

std::shared_ptr<ShakeTween> TweenManager::shake(SceneObject& object, double duration, Vec2 strength,
                                                int vibrato, float randomness, bool fadeOut,
                                                std::mt19937_64& random) {
    return track(std::make_shared<ShakeTween>(object, duration, strength, vibrato, randomness,
                                              fadeOut, random));
}

SequencePtr TweenManager::sequence() {
    // Fill the sequence before the next update, since it refuses additions once it has started.
    return track(std::make_shared<Sequence>());
}

void TweenManager::add(const TweenPtr& tween) {
    // Silently ignores a null pointer, a tween some manager already has and one that has started,
    // so adding twice does not make it play at double speed.
    if (tween && !tween->managed_ && !tween->hasStarted()) {
        tween->managed_ = true;
        pending_.push_back(tween);
    }
}

// A call made from a callback during an update returns at once, so the step in progress never
// overlaps with another.
void TweenManager::update(double dt) {
    if (updating_) return;
    // A bad delta counts as zero time, yet new tweens still join and start.
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    // Those made since the last update join now; anything made from here on waits a frame.
    for (auto& t : pending_) {
        // A sequence took this one over, so clearing the list just lets go of the manager's
        // pointer.
        if (t->isNested()) continue;
        if (t->isActive())
            active_.push_back(std::move(t));
        else
            t->release();
    }
    pending_.clear();

    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }
    } updating(updating_);

    bool finished = false;
    // Tweens made by callbacks go to pending_, so active_ does not grow during this loop.
    for (size_t i = 0; i < active_.size(); ++i) {
        Tween& t = *active_[i];
        // A tween paused before its start sits in this list unstarted, where a sequence can still
        // claim it; hence the nested test here and in the sweep.
        if (t.isActive() && !t.isPaused() && !t.isNested()) t.goTo(t.elapsed() + dt);
        finished |= !t.isActive() || t.isNested();
    }
    if (finished) {
        // Removal waits until every tween has moved, so indexes hold during the loop. Nested
        // tweens leave with their callbacks intact, because their sequence will fire them.
        std::erase_if(active_, [](const TweenPtr& t) {
            if (t->isActive() && !t->isNested()) return false;
            if (!t->isNested()) t->release();
            return true;
        });
    }
}

void TweenManager::killTarget(const void* target, bool complete) {
    // target_ starts out null, so a null key would match every tween that was never given a
    // target.
    if (!target) return;
    // Matches the outermost tween first: a sequence with this target ends whole, while any other
    // passes the key down to its items.
    auto visit = [&](const TweenPtr& t) {
        if (t->isNested() || !t->isActive()) return;
        if (t->target() == target)
            t->kill(complete);
        else
            t->dropTarget(target, complete);
    };
    for (size_t i = 0; i < active_.size(); ++i) visit(active_[i]);
    // The size is read again on each turn, so tweens created by completion callbacks are visited
    // too, and those with the same target end as well.
    for (size_t i = 0; i < pending_.size(); ++i) visit(pending_[i]);
}

// Nested tweens are left to their sequence: killing it stops them, and completing it plays them to
// their ends.
void TweenManager::killAll(bool complete) {
    for (size_t i = 0; i < active_.size(); ++i)
        if (!active_[i]->isNested()) active_[i]->kill(complete);
    for (size_t i = 0; i < pending_.size(); ++i)
        if (!pending_[i]->isNested()) pending_[i]->kill(complete);
}

size_t TweenManager::activeCount() const {
    // Finished tweens stay listed until the next sweep, so the state is tested instead of taking
    // the list sizes.
    auto counts = [](const TweenPtr& t) { return t->isActive() && !t->isNested(); };
    return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), counts) +
                               std::count_if(pending_.begin(), pending_.end(), counts));
}

}  // namespace qm
