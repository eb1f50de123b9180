#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Label;
class LineDrawer;
class AudioSource;

// Spelling a word on the palette: the word so far, the painted letters, the line from letter
// to letter, a note per letter, and on release the check against the answer on screen.
class LetterControl : public Component {
public:
    const char* typeName() const override { return "LetterControl"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void awake() override;
    void update(float dt) override;

    std::string selectedString;
    Label* selectedStringText = nullptr;
    SceneObject* selectedArea = nullptr;
    AudioSource* player = nullptr;
    std::vector<SceneObject*> selectedLetters;
    std::vector<SceneObject*> paintedLetters;
    LineDrawer* lineRenderer = nullptr;
    SceneObject* selectedLetterTemplate = nullptr;
    AudioSource* correctSound = nullptr;
    float startPos_x = 0.f, startPos_y = 0.f;
    float mousePos_x = 0.f, mousePos_y = 0.f;
    SceneObject* currentLetter = nullptr;
    SceneObject* oldLetter = nullptr;
    int clearId = 0;
    float currentLetterCount = 1.f;
    float currentPitch = 1.f;
    float currentPitchPlus = 0.07f;

    void firstTouchLetter(SceneObject* letter);
    void letterDragging(SceneObject* letter);
    void letterExit(SceneObject* letter);
    void checkCorrectness();
    void resetSelectedString();
    void resetSelectedStringSafe(int id);
};

}  // namespace qm
