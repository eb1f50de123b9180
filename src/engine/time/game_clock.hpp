#pragma once
#include <cstdint>

namespace qm {

// Game time and real time of the running game, in seconds.
//
// Game time is what waits and animations count; it can be scaled (0 pauses it). Real time is
// wall time as the frame loop measured it, for the few countdowns that must not pause.
class GameClock {
  public:
    // Adds one frame. Negative or non-finite deltas count as 0.
    void advance(double gameDt, double realDt);
    void reset();

    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    // Deltas of the last frame; gameDelta() has the time scale applied.
    double gameDelta() const { return gameDelta_; }
    double realDelta() const { return realDelta_; }
    uint64_t frameCount() const { return frames_; }

    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale);

  private:
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double gameDelta_ = 0.0;
    double realDelta_ = 0.0;
    double timeScale_ = 1.0;
    uint64_t frames_ = 0;
};

}  // namespace qm
