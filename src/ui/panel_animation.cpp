/*
 * Reads OpenAnim's fields, then the step length; stepSeconds() turns zero or less into 0.0.
 */
#include "ui/panel_animation.hpp"

#include "engine/scene/field_reader.hpp"

namespace qm {

void PanelAnimation::readFields(FieldReader& f) {
    OpenAnim::readFields(f);
    f.field("speed", speed);
}

}  // namespace qm
