/*
 * From start(), schedules a single delayed call that destroys the owning object, this component
 * included.
 */
#include "ui/time_and_destroy.hpp"

#include "engine/engine.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

void TimeAndDestroy::start() {
    engine().scheduler().after(
        kLifetimeSeconds, [this] { object().destroy(); }, this);
}

}  // namespace qm
