#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Spelling a word on the palette. Arrives with the play screen.
class LetterControl : public Component {
public:
    const char* typeName() const override { return "LetterControl"; }
};

}  // namespace qm
