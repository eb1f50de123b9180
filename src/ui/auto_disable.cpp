/*
 * Starts a timer at each showing and switches the object off when it fires; a delay of zero or
 * less is passed on as 0.0.
 */
#include "ui/auto_disable.hpp"

#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

void AutoDisable::readFields(FieldReader& f) {
    f.field("disableAfterSeconds", disableAfterSeconds);
}

void AutoDisable::onEnable() {
    // Each showing gets its own full delay.
    timer_.stop();
    timer_ = engine().scheduler().after(
        disableAfterSeconds > 0.f ? disableAfterSeconds : 0.0,
        [this] { object().setActive(false); }, this);
}

void AutoDisable::onDisable() {
    // Otherwise the old timer could cut a later showing short.
    timer_.stop();
}

}  // namespace qm
