/*
 * Forwards alpha and visibility to the object that carries the group, so these have no second copy
 * here once the scene runs. The two pointer flags stay in the component.
 */
#include "engine/ui/screen_group.hpp"

#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"

namespace qm {

void ScreenGroup::readFields(FieldReader& r) {
    // Remembers that the scene named an alpha: awake then applies it, and otherwise leaves the
    // object's own alpha alone.
    if (r.has("alpha")) {
        r.field("alpha", alpha_);
        hasAlpha_ = true;
    }
    r.field("interactable", interactable_);
    r.field("blocksRaycasts", blocksRaycasts_);
}

void ScreenGroup::awake() {
    if (hasAlpha_) object().setAlpha(alpha_);
}

float ScreenGroup::alpha() const {
    return object().alpha();
}
void ScreenGroup::setAlpha(float a) {
    object().setAlpha(a);
}
void ScreenGroup::show() {
    object().setActive(true);
}
void ScreenGroup::hide() {
    object().setActive(false);
}
bool ScreenGroup::isShown() const {
    return object().activeSelf();
}

}  // namespace qm
