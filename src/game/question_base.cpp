/*
 * Looks up questions by house and index and finds the one to play now. The position comes from
 * PermData: an unfinished game uses its current house and index, a finished one a random draw kept
 * in randomLevel and randomIndex. Every question lookup goes through house(), which picks the map
 * and throws when the house is missing.
 */
#include "game/question_base.hpp"

#include <algorithm>
#include <climits>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

// A PermData given through setPermData wins; otherwise the scene's managers are searched on each
// call, and the result is not kept.
PermData& QuestionBase::permData() const {
    if (permData_) return *permData_;
    if (auto* found = scene().managers().find<PermData>()) return *found;
    throw std::logic_error("QuestionBase has no PermData");
}

// House 20 is looked up in data and house 21 in data2; the other map is not tried on a miss.
const std::vector<Question>& QuestionBase::house(int houseNo) const {
    const HouseMap& map = houseNo <= kLastFirstFileHouse ? data : data2;
    auto it = map.find(houseNo);
    if (it == map.end())
        throw QuestionLookupError("house " + std::to_string(houseNo) + " is not in the content");
    return it->second;
}

Question QuestionBase::getCurrentQuestion(bool generate) {
    PermData& state = permData();
    if (state.gameFinished == 1) {
        // Without generate both numbers keep their last values, so the same question comes back.
        if (generate) randomLevel = engine().randomInt(1, kRandomHouses);
        Log::debug("randomLevel " + std::to_string(randomLevel));
        const auto& list = house(randomLevel);
        // The last question of a house is never drawn.
        if (generate) randomIndex = engine().randomInt(0, static_cast<int>(list.size()) - 2);
        Log::debug("randomIndex " + std::to_string(randomIndex));
        return getQuestion(randomLevel, randomIndex);
    }

    const auto& list = house(state.currentLevelNo);
    const int count = static_cast<int>(list.size());
    int index = state.currentQuestionIndex;
    if (index >= 0 && index < count) return list[static_cast<size_t>(index)];

    // The house became shorter with a content update: go on from its middle. In a house of one
    // or two questions the middle rule points past the end, so take its last question there.
    if (count == 0)
        throw QuestionLookupError("house " + std::to_string(state.currentLevelNo) + " is empty");
    // Ten questions give index 6; two give min(2, 1) = 1 and one gives min(1, 0) = 0.
    index = std::min(count / 2 + 1, count - 1);
    Log::debug("question index " + std::to_string(state.currentQuestionIndex) +
               " is beyond house " + std::to_string(state.currentLevelNo) + ", now " +
               std::to_string(index));
    // Corrected in PermData itself, so getQuestionLeft and the next call work with the same index
    // as the question returned here.
    state.currentQuestionIndex = index;
    return list[static_cast<size_t>(index)];
}

Question QuestionBase::getQuestion(int houseNo, int index) const {
    const auto& list = house(houseNo);
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw QuestionLookupError("house " + std::to_string(houseNo) + " has no question " +
                                  std::to_string(index));
    return list[static_cast<size_t>(index)];
}

int QuestionBase::getQuestionCount(int houseNo) const {
    return static_cast<int>(house(houseNo).size());
}

int QuestionBase::getCurrentSetQuestionCount() const {
    return getQuestionCount(permData().currentLevelNo);
}

// In a house of ten, index 3 leaves 6. An index beyond the end gives a negative number, such as -3
// for index 12.
int QuestionBase::getQuestionLeft(int houseNo, int index) const {
    // In 64 bits: any stored index gives an answer instead of wrapping.
    const long long left = static_cast<long long>(getQuestionCount(houseNo)) - index - 1;
    return static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX));
}

int QuestionBase::getQuestionLeft() const {
    const PermData& state = permData();
    return getQuestionLeft(state.currentLevelNo, state.currentQuestionIndex);
}

int QuestionBase::getHaneCount() const {
    return static_cast<int>(data.size() + data2.size());
}

}  // namespace qm
