#include "platform/headless/headless_runner.hpp"

#include <chrono>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"

namespace qm {

void HeadlessRunner::waitForHttp() {
    HttpClient& http = engine_.http();
    // Each request ends by its own timeout at the latest; this bound only guards a broken client.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
        http.waitForActivity(50);
        engine_.frame(0.0, 0.0);
    }
}

void HeadlessRunner::frame() {
    waitForHttp();
    engine_.frame(kFrameSeconds, kFrameSeconds);
}

void HeadlessRunner::advance(double seconds) {
    if (seconds <= 0) return;
    long frames = std::lround(seconds / kFrameSeconds);
    if (frames < 1) frames = 1;
    for (long i = 0; i < frames; ++i) frame();
}

void HeadlessRunner::settle() {
    waitForHttp();
    engine_.frame(0.0, 0.0);
}

}  // namespace qm
