#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "lang/lang.hpp"

namespace qm {

class SceneObject;
class Label;
class LineDrawer;
class AudioSource;
struct KeyEvent;

// Spelling a word on the palette: the word so far, the painted letters, the line from letter
// to letter, a note per letter, and on release the check against the answer on screen.
//
// A "letter" is a palette entry (letterN): it holds "img" (the highlight) and "button" (Button
// and LineDrawer, with the child "Text" showing the letter). Each button's down, enter and exit
// reach the three operations through listeners added at awake (scene bindings may also name
// "LetterControl.firstTouchLetter" etc. with the letter's path as argument). On desktop the
// keyboard spells too: a typed letter takes the next free palette letter showing it, Backspace
// takes the last letter back, Enter submits.
class LetterControl : public Component {
  public:
    const char* typeName() const override { return "LetterControl"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void awake() override;
    void update(float dt) override;
    void onDestroy() override;

    std::string selectedString;
    Label* selectedStringText = nullptr;
    SceneObject* selectedArea = nullptr;
    AudioSource* player = nullptr;
    // Clip names (see SoundLibrary) of the plain letter sound and the six piano notes.
    std::string letterSnd = "synth:letter";
    std::string letterSndPianoDO = "synth:do";
    std::string letterSndPianoRE = "synth:re";
    std::string letterSndPianoMI = "synth:mi";
    std::string letterSndPianoFA = "synth:fa";
    std::string letterSndPianoSOL = "synth:sol";
    std::string letterSndPianoLA = "synth:la";
    std::vector<SceneObject*> selectedLetters;
    std::vector<SceneObject*> paintedLetters;
    LineDrawer* lineRenderer = nullptr;
    SceneObject* selectedLetterTemplate = nullptr;
    AudioSource* correctSound = nullptr;
    // A wrong word: a soft low sound, and the word in the warning colour while it shakes.
    AudioSource* wrongSound = nullptr;
    Color wrongWordColor = Color::rgb(255, 122, 89);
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

    // Text as the keyboard turns it into palette letters: upper case by the rules of the
    // content language (Turkish i -> İ, ı -> I).
    static std::string upperCase(const std::string& utf8, Lang lang);

  private:
    void bindPalettes();
    // The release of a word, by the pointer or by Enter.
    void releaseWord();
    void onKey(const KeyEvent& event);
    void typeLetter(const std::string& letter);
    void removeLastLetter();
    // Ends the touch: no letter selected or painted, no line drawn.
    void dropSelection();

    SceneObject*& touched();
    bool actionAllowed() const;
    bool soundsOn() const;
    bool pianoMode() const;
    void playClip(const std::string& clip);
    void playPlain();
    void playNote();
    void paint(SceneObject* letter, bool selected);
    void showWord();
    void setShuffleVisible(bool on);
    SceneObject* letterAt(const std::string& path);
    static LineDrawer* lineOf(SceneObject* letter);
    static Label* textOf(SceneObject* letter);
    static Vec2 buttonPosition(SceneObject* letter);
    void startLineAt(SceneObject* letter);

    void showWordColor(bool wrong);

    SceneObject* touchedStandIn_ = nullptr;
    Color wordColor_ = Color::rgb(255, 255, 255);  // without a controller (scenes of tests)
    int keyListener_ = 0;
};

}  // namespace qm
