#pragma once

namespace qm {

// Easing curves for tweens. Moves and scalings default to OutQuad.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutSine,
    InBack,
    OutBack
};

// Maps progress t in [0, 1] to eased progress; every curve gives 0 at 0 and 1 at 1
// (the Back curves overshoot in between).
float applyEase(Ease ease, float t);

}  // namespace qm
