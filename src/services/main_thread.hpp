#pragma once
#include <functional>

namespace qm {

// Runs `action` on the main thread at the next frame, never inside the caller. Service
// completions go through here so game code never runs in the middle of the call that asked for
// them. Without a running engine the action runs at once (there is no frame to wait for).
void postToMainThread(std::function<void()> action);

}  // namespace qm
