#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tween/property_tween.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/shake_tween.hpp"
#include "engine/tween/tween.hpp"

namespace qm {

class SceneObject;

// Plays tweens in game time. Every factory registers the tween it makes; it starts on the next
// update(), which also advances it by that update's whole delta. Put it into a sequence before
// then to have the sequence play it instead. Tweens made during an update (from a callback)
// start with the following one.
//
//   auto s = tweens.sequence();
//   s->insert(0.04 * i, tweens.scale(letter, 2.f, 0.1f));
//   s->append(tweens.moveWorld(letter, box, 0.25f));
//   s->onComplete([] { ... });
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Local position (in the parent's space).
    std::shared_ptr<PropertyTween> move(SceneObject& object, Vec2 to, double duration);
    // To a point on screen, or to where `destination` stands on screen when the move starts.
    std::shared_ptr<PropertyTween> moveWorld(SceneObject& object, Vec2 screenTo, double duration);
    std::shared_ptr<PropertyTween> moveWorld(SceneObject& object, const SceneObject& destination,
                                             double duration);
    std::shared_ptr<PropertyTween> scale(SceneObject& object, float to, double duration);
    std::shared_ptr<PropertyTween> scale(SceneObject& object, Vec2 to, double duration);
    // Degrees.
    std::shared_ptr<PropertyTween> rotate(SceneObject& object, float to, double duration);
    // The object's own alpha.
    std::shared_ptr<PropertyTween> fade(SceneObject& object, float to, double duration);
    // Any float (a slider's value); link it to an object with linkTo() to have it die with it.
    std::shared_ptr<PropertyTween> value(float from, float to, double duration,
                                         std::function<void(float)> setter);
    // See ShakeTween; linear over its duration.
    std::shared_ptr<ShakeTween> shake(SceneObject& object, double duration, float strength,
                                      int vibrato, float randomness, bool fadeOut,
                                      std::mt19937_64& random);
    std::shared_ptr<ShakeTween> shake(SceneObject& object, double duration, Vec2 strength,
                                      int vibrato, float randomness, bool fadeOut,
                                      std::mt19937_64& random);
    SequencePtr sequence();
    // Takes a tween made elsewhere (a subclass of our own) into play.
    void add(const TweenPtr& tween);

    void update(double dt);

    // Ends every tween aimed at the target (in sequences, just those items).
    void killTarget(const void* target, bool complete = false);
    void killAll(bool complete = false);
    // Tweens playing or waiting for their first update, sequences counting as one.
    size_t activeCount() const;

  private:
    template <class T>
    std::shared_ptr<T> track(std::shared_ptr<T> tween) {
        tween->managed_ = true;
        pending_.push_back(tween);
        return tween;
    }

    std::vector<TweenPtr> active_;
    std::vector<TweenPtr> pending_;
    bool updating_ = false;
};

}  // namespace qm
