#pragma once
#include <random>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qm {

class SceneObject;

// Shakes an object's local position around where it stood when the shake started, and puts it
// back there at the end.
//
// The shake runs through max(2, vibrato * duration) legs. Each leg heads for a point `strength`
// away from the start; the next one turns by 180 degrees plus a random angle within
// +-randomness, so randomness 0 shakes back and forth along one line. With fadeOut the points
// come closer to the start leg by leg. All random draws happen at construction, from `random`.
class ShakeTween : public Tween {
  public:
    ShakeTween(SceneObject& object, double duration, Vec2 strength, int vibrato, float randomness,
               bool fadeOut, std::mt19937_64& random);

    const std::vector<Vec2>& offsets() const { return points_; }

  protected:
    void begin() override;
    void applyLoop(double from, double to) override;

  private:
    SceneObject* object_;
    Vec2 origin_;
    std::vector<Vec2> points_;  // offset at the end of each leg; the last is zero
};

}  // namespace qm
