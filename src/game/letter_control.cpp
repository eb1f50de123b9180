#include "game/letter_control.hpp"

#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"

namespace qm {

// Being written: spelling on the palette.
void LetterControl::readFields(FieldReader&) {}
void LetterControl::registerHandlers(HandlerRegistry&) {}
void LetterControl::awake() {}
void LetterControl::update(float) {}
void LetterControl::firstTouchLetter(SceneObject*) {}
void LetterControl::letterDragging(SceneObject*) {}
void LetterControl::letterExit(SceneObject*) {}
void LetterControl::checkCorrectness() {}
void LetterControl::resetSelectedString() {}
void LetterControl::resetSelectedStringSafe(int) {}

}  // namespace qm
