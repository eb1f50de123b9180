/*
 * Draws a day's questions as pairs of house and index, and converts a finished day to and from
 * JSON text. The constructor asks the store once for each house's question count and keeps the
 * houses that can be drawn. generate() then clears the taken keys and fills the three sets through
 * generateQuestion(), which share those keys so that the sets avoid one another's questions.
 * Reading a record back accepts it whole or not at all.
 */
#include "daily/dp_generator.hpp"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/log/log.hpp"
#include "game/question_base.hpp"

namespace qm {

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json pointersToJson(const std::vector<DPGenerator::QuestionPointer>& list) {
    ordered_json out = ordered_json::array();
    for (const auto& p : list) {
        ordered_json o;
        o["haneNo"] = p.haneNo;
        o["questionIndex"] = p.questionIndex;
        out.push_back(std::move(o));
    }
    return out;
}

// Throws with a short reason when the member is not a list of pointers.
std::vector<DPGenerator::QuestionPointer> pointersFromJson(const nlohmann::json& doc,
                                                           const char* member) {
    auto it = doc.find(member);
    if (it == doc.end() || !it->is_array())
        throw std::runtime_error(std::string("\"") + member + "\" is not a list");
    std::vector<DPGenerator::QuestionPointer> out;
    for (const auto& p : *it) {
        // The order of these tests matters: `p` is const, and indexing a const object by a missing
        // member is undefined in this library, so contains() has to come before the type checks.
        if (!p.is_object() || !p.contains("haneNo") || !p.contains("questionIndex") ||
            !p["haneNo"].is_number_integer() || !p["questionIndex"].is_number_integer())
            throw std::runtime_error(std::string("a pointer of \"") + member + "\" is malformed");
        out.push_back({p["haneNo"].get<int>(), p["questionIndex"].get<int>()});
    }
    return out;
}

}  // namespace

std::string DPGenerator::DailyPuzzleSet::toJson() const {
    ordered_json doc;
    doc["set1"] = pointersToJson(set1);
    doc["set2"] = pointersToJson(set2);
    doc["set3"] = pointersToJson(set3);
    return doc.dump();
}

std::optional<DPGenerator::DailyPuzzleSet> DPGenerator::DailyPuzzleSet::fromJson(
    const std::string& text, std::string* error) {
    // Parse errors of the library and the reasons thrown below end in the same catch, so a caller
    // sees one kind of failure and never a half-filled set.
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not an object");
        DailyPuzzleSet set;
        set.set1 = pointersFromJson(doc, "set1");
        set.set2 = pointersFromJson(doc, "set2");
        set.set3 = pointersFromJson(doc, "set3");
        // The play loop counts 7, 7 and 2 questions; other lengths would leave it without one.
        if (set.set1.size() != 7 || set.set2.size() != 7 || set.set3.size() != 2)
            throw std::runtime_error("the sets are not 7, 7 and 2 questions long");
        return set;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// The engine is held by reference, so it must outlive the generator, and each draw advances the
// caller's sequence.
DPGenerator::DPGenerator(const QuestionBase& store, std::mt19937_64& random) : random_(random) {
    for (int house = kFirstHouse; house <= kLastHouse; ++house) {
        int count = 0;
        try {
            count = store.getQuestionCount(house);
        } catch (const QuestionLookupError&) {
            Log::warn("DPGenerator: house " + std::to_string(house) +
                      " is not in the content; the daily puzzle leaves it out");
            continue;
        }
        // Indexes run from 5 to count - 1, so a house of 6 questions offers just index 5, and one
        // of 5 would give the distribution an empty range.
        if (count <= kFirstIndex) {
            Log::warn("DPGenerator: house " + std::to_string(house) + " has only " +
                      std::to_string(count) + " questions; the daily puzzle leaves it out");
            continue;
        }
        houses_.push_back({house, count});
    }
}

// Plain joining stays unambiguous because the houses drawn have two digits: house 14 with index 37
// gives "1437", which no other pair can give.
std::string DPGenerator::drawKey(int haneNo, int questionIndex) {
    return std::to_string(haneNo) + std::to_string(questionIndex);
}

std::optional<DPGenerator::DailyPuzzleSet> DPGenerator::generate() {
    keys.clear();
    if (houses_.empty()) {
        Log::error("DPGenerator: no house of 13 to 21 has questions to draw; no daily puzzle");
        return std::nullopt;
    }
    DailyPuzzleSet set;
    set.set1 = generateQuestion(7);
    set.set2 = generateQuestion(7);
    set.set3 = generateQuestion(2);
    return set;
}

std::vector<DPGenerator::QuestionPointer> DPGenerator::generateQuestion(int amount) {
    std::vector<QuestionPointer> out;
    // Needed for direct calls as well: with no houses, size() - 1 would wrap round to a huge upper
    // bound.
    if (houses_.empty()) return out;
    // Houses are equally likely whatever their size, so a single question of a small house comes
    // up more often than one of a large house.
    std::uniform_int_distribution<size_t> pickHouse(0, houses_.size() - 1);
    for (int n = 0; n < amount; ++n) {
        QuestionPointer p;
        std::string key;
        for (int draw = 1;; ++draw) {
            const House& h = houses_[pickHouse(random_)];
            std::uniform_int_distribution<int> pickIndex(kFirstIndex, h.count - 1);
            p = {h.haneNo, pickIndex(random_)};
            key = drawKey(p.haneNo, p.questionIndex);
            // Ends at the first unused key, or at draw 201 with a repeat. If the one house had 8
            // questions, indexes 5, 6 and 7 would soon be taken and the fourth pointer would use
            // up its draws and repeat one.
            if (!keys.contains(key) || draw >= kMaxDraws) break;
        }
        keys.insert(key);
        out.push_back(p);
    }
    return out;
}

}  // namespace qm
