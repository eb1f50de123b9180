/*
 * Adds up game and real time frame by frame, applying the scale to game time only.
 */
#include "engine/time/game_clock.hpp"

#include <cmath>

namespace qm {

namespace {
double sane(double dt) {
    return std::isfinite(dt) && dt > 0.0 ? dt : 0.0;
}
}  // namespace

void GameClock::advance(double gameDt, double realDt) {
    gameDelta_ = sane(gameDt) * timeScale_;
    realDelta_ = sane(realDt);
    gameTime_ += gameDelta_;
    realTime_ += realDelta_;
    ++frames_;
}

void GameClock::reset() {
    // The time scale survives a reset.
    gameTime_ = realTime_ = gameDelta_ = realDelta_ = 0.0;
    frames_ = 0;
}

void GameClock::setTimeScale(double scale) {
    // Negative or non-finite scales become 0.
    timeScale_ = sane(scale);
}

}  // namespace qm
