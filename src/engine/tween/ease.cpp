/*
 * Maps tween progress to eased progress with one formula per curve.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kHalfPi = 1.57079632679f;
}  // namespace

float applyEase(Ease ease, float t) {
    // Pins both ends exactly, free of rounding, and clamps progress outside the range.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            // Two mirrored halves: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutSine:
            return 0.5f * (1.f - std::cos(2.f * kHalfPi * t));
        case Ease::InBack:
            // Negative while t is below about 0.63, so the motion first pulls back.
            return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
    }
    return t;
}

}  // namespace qm
