#pragma once

namespace qm {

class Engine;

// Drives the engine without a window: time moves only when the caller says, in 1/60 s frames.
// While an HTTP request is in flight the clock stands still and the runner waits in real time
// (up to the request's own timeout), so scripted flows against a real server are deterministic.
class HeadlessRunner {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit HeadlessRunner(Engine& engine) : engine_(engine) {}

    // One frame of 1/60 s of game and real time.
    void frame();
    // As many frames as fit in `seconds` (rounded to the nearest frame; at least one when > 0).
    void advance(double seconds);
    // A frame that moves no time: delivers queued input and runs updates.
    void settle();
    // Waits (in real time) until no HTTP request is in flight, running zero-time frames so
    // completions are handled in their frame slot.
    void waitForHttp();

  private:
    Engine& engine_;
};

}  // namespace qm
