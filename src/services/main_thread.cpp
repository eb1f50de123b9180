#include "services/main_thread.hpp"

#include "engine/engine.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

void postToMainThread(std::function<void()> action) {
    if (!action) return;
    if (Engine* engine = Engine::current()) {
        // Real time, so a paused game still hears back from its services.
        engine->scheduler().after(0.0, std::move(action), nullptr, TimeBase::Real);
        return;
    }
    action();
}

}  // namespace qm
