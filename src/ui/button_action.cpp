#include "ui/button_action.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"

namespace qm {

void ButtonAction::readFields(FieldReader& f) {
    f.field("dontApplyAlphaHit", dontApplyAlphaHit);
    f.ref("btn", btn, true);
    f.ref("source", source, true);
}

void ButtonAction::start() {
    if (!btn) btn = object().getComponent<Button>();
    if (dontApplyAlphaHit) return;
    theButton = object().getComponent<Image>();
    // Only fully opaque pixels take taps; a button without a picture keeps its rectangle.
    if (theButton) theButton->setAlphaHitThreshold(1.f);
}

}  // namespace qm
