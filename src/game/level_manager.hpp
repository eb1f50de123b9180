#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;
class Label;
class PermData;
class QuestionBase;
struct Question;

// Puts the current question on the play screen: the clue, the row of answer boxes that fits the
// answer's length and the palette holding its letters in a shuffled order. Also paints single
// answer boxes, keeps the house names of the player's language and writes the house captions.
//
// Scene structure it relies on:
//   palette  -> letter containers, in order; each has "button" (Button, LineDrawer, child
//               "Text" label with the letter) and "img" (the highlight image)
//   row      -> boxes, in order; each box carries an Image and, as its first child, a Label
class LevelManager : public Component {
  public:
    static constexpr int kFirstPalette = 4;
    static constexpr int kLastPalette = 7;
    static constexpr int kHouseCount = 20;   // houses 1..20
    static constexpr int kLibraryCount = 6;  // library houses 21..26

    const char* typeName() const override { return "LevelManager"; }
    void readFields(FieldReader& r) override;
    void awake() override;

    // --- scene references ---
    Label* questionText = nullptr;
    Label* haneText = nullptr;
    SceneObject* palet4 = nullptr;
    SceneObject* palet5 = nullptr;
    SceneObject* palet6 = nullptr;
    SceneObject* palet7 = nullptr;
    SceneObject* answerArea4 = nullptr;
    SceneObject* answerArea5 = nullptr;
    SceneObject* answerArea6 = nullptr;
    SceneObject* answerArea7 = nullptr;
    // The palette frame behind the letters (popped in with the letters).
    SceneObject* thePalet = nullptr;
    // The row and palette of the question on screen; empty until the first 4..7 letter answer.
    SceneObject* currentAnswerArea = nullptr;
    SceneObject* currentPalet = nullptr;

    // House pictures (originals copied by the house-change animation) and their anchors.
    std::vector<SceneObject*> haneList;   // houses 1..20
    std::vector<SceneObject*> haneList2;  // houses 21..26
    SceneObject* haneImgOld = nullptr;
    SceneObject* currentHaneImg = nullptr;
    SceneObject* haneImgNew = nullptr;
    SceneObject* currentHaneImgContainer = nullptr;
    SceneObject* haneImgCurrentPos = nullptr;
    SceneObject* haneImgOldPos = nullptr;
    SceneObject* haneImgNewPos = nullptr;

    // Names of houses 1..20 and of the library houses 21..26, filled when the scene starts.
    std::vector<std::string> haneNames;
    std::vector<std::string> haneNames2;

    // --- operations ---
    // Lays out the current question. False (with a log line) when there is none to show.
    bool initLevel();
    // Writes the shuffled answer into the palette's letter buttons. False when the palette
    // has fewer buttons than the answer has letters (those letters are left out, logged).
    bool initPalet(SceneObject* palet, const std::string& answer);
    // The letters split into two random groups, each in the answer's own order.
    std::string shuffle(const std::string& text);
    // The same split for given draws (one per letter, 0 = first group).
    static std::string splitByDraws(const std::string& text, const std::vector<int>& draws);

    // The high-contrast look of the answer boxes, a player option: solved boxes near-black with
    // a bright edge, hinted ones light and striped, so they differ by lightness and pattern,
    // not only by hue.
    bool highContrastBoxes = false;
    // Switches the look and repaints the boxes on screen in it.
    void setHighContrastBoxes(bool on);

    void setLetterCorrect(SceneObject* box, const std::string& letter);
    void setLetterIpucu(SceneObject* box, const std::string& letter);
    void setLetterDefault(SceneObject* box);
    void setAnswerBoxAreaDefault();

    void setHaneText();
    // Undecorated names of the current and of the next house; empty (logged) when there is none.
    std::string getCurrentHaneText() const;
    std::string getNextHaneText() const;
    // The name of a house 1..26 by the tables, empty when out of range.
    std::string haneName(int house) const;

    // Fills the name tables for a stored language code: "EN", "ES", "DE" and "RU" take their
    // own names, anything else ("DU" included) the Turkish ones — except in the Dutch scene,
    // whose players read Dutch names unless their code is "EN", "ES" or "DE".
    void fillHaneNames(const std::string& storedCode, const std::string& sceneName = "Main");

    // The palette or row numbered n (4..7), nullptr otherwise.
    SceneObject* paletFor(int letters) const;
    SceneObject* answerAreaFor(int letters) const;

    // The caption of a daily puzzle set: "<day text> (<set>/3)".
    static std::string dailyCaption(int day, int set);

  private:
    PermData* findPermData() const;
    QuestionBase* findQuestionBase() const;
    Question currentQuestion();
    void paintBox(SceneObject* box, int r, int g, int b, bool showLabel, const std::string& text,
                  const std::string& pattern = {}, bool lightLetter = false);

    SceneObject* haneListHolder_ = nullptr;
    SceneObject* haneList2Holder_ = nullptr;
};

}  // namespace qm
