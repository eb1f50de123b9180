/*
 * Builds a list of random offsets up front, then moves the object from one to the next and back to
 * where it started. The constructor makes all the random draws, begin() records the origin, and
 * applyLoop() derives the position from the loop time alone, so steps of any size or direction
 * land on the same path.
 */
#include "engine/tween/shake_tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.hpp"

namespace qm {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Our own mapping of the engine's generator to [0, 1), so a seed shakes the same on every
// standard library.
double unit(std::mt19937_64& random) {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and never 1.
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}
}  // namespace

ShakeTween::ShakeTween(SceneObject& object, double duration, Vec2 strength, int vibrato,
                       float randomness, bool fadeOut, std::mt19937_64& random)
    : Tween(duration), object_(&object) {
    setObject(object);
    ease_ = Ease::Linear;
    double legsWanted = std::max(0, vibrato) * duration_;
    // Vibrato 10 over 0.5 seconds gives 5 legs. The cap comes before the cast so that a huge
    // product cannot overflow int, and the minimum of 2 keeps legs - 1 below from being zero.
    int legs = std::max(2, static_cast<int>(std::min(legsWanted, 10000.0)));
    double spread = std::clamp(static_cast<double>(randomness), 0.0, 180.0);
    double angle = unit(random) * 360.0;
    points_.reserve(static_cast<size_t>(legs));
    for (int i = 0; i < legs - 1; ++i) {
        if (i > 0) {
            angle += 180.0;
            if (spread > 0.0) angle += (unit(random) * 2.0 - 1.0) * spread;
        }
        // With 5 legs the reach runs 1, 0.75, 0.5, 0.25, and the final point is the zero added
        // after the loop.
        float reach =
            fadeOut ? static_cast<float>(legs - 1 - i) / static_cast<float>(legs - 1) : 1.f;
        double r = angle * kDegToRad;
        points_.push_back({static_cast<float>(std::cos(r)) * strength.x * reach,
                           static_cast<float>(std::sin(r)) * strength.y * reach});
    }
    points_.push_back({0.f, 0.f});
}

void ShakeTween::begin() {
    origin_ = object_->position();
}

void ShakeTween::applyLoop(double /*from*/, double to) {
    float u = progress(to) * static_cast<float>(points_.size());
    // With 5 points, u = 2.5 is halfway from points_[1] to points_[2]. At u = 5 the index is held
    // at the last leg and within becomes 1, which lands on the origin.
    size_t leg = std::min(static_cast<size_t>(std::max(u, 0.f)), points_.size() - 1);
    float within = std::clamp(u - static_cast<float>(leg), 0.f, 1.f);
    Vec2 a = leg == 0 ? Vec2{} : points_[leg - 1];
    Vec2 b = points_[leg];
    object_->setPosition(origin_ + lerp(a, b, applyEase(Ease::InOutQuad, within)));
}

}  // namespace qm
