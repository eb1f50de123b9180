#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "game/question.hpp"
#include "persistence/content_codec.hpp"

namespace qm {

class PermData;

// A house or an index that the loaded content does not have. Every lookup of QuestionBase
// reports such a miss by throwing this, so callers (the content loader's probe above all)
// can tell "no such house" from a real question.
class QuestionLookupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The questions of the current content language, by house. Houses up to 20 come from content
// file 1 (`data`), later ones from file 2 (`data2`). Reads the player's position from PermData
// and never saves anything.
class QuestionBase : public Component {
  public:
    static constexpr int kLastFirstFileHouse = 20;
    // Random mode draws from houses 1..25; house 26 is never drawn.
    static constexpr int kRandomHouses = 25;
    // The play screen has answer rows of 4 to 7 boxes.
    static constexpr int kMinAnswerLetters = 4;
    static constexpr int kMaxAnswerLetters = 7;

    const char* typeName() const override { return "QuestionBase"; }

    HouseMap data;   // houses 1..20
    HouseMap data2;  // houses 21 on
    int randomLevel = 0;
    int randomIndex = 0;

    // The question on screen. In random mode (game finished) `generate` draws a new one and
    // false repeats the last draw. Outside random mode an index beyond the end of the current
    // house is repaired to the middle of the house (not saved here). Throws QuestionLookupError
    // when the current house is missing.
    Question getCurrentQuestion(bool generate);
    // Throws QuestionLookupError for a missing house or index.
    Question getQuestion(int house, int index) const;
    int getQuestionCount(int house) const;
    int getCurrentSetQuestionCount() const;
    // Questions after `index` in `house`.
    int getQuestionLeft(int house, int index) const;
    int getQuestionLeft() const;
    int getHaneCount() const;

    // The list of a house by the selection rule (<= 20 from data, else data2).
    const std::vector<Question>& house(int houseNo) const;

    // The game state this store reads; found on the same object or through the controller
    // when not set.
    void setPermData(PermData* permData) { permData_ = permData; }
    PermData& permData() const;

  private:
    PermData* permData_ = nullptr;
};

}  // namespace qm
