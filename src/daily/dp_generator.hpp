#pragma once
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qm {

class QuestionBase;

// Draws the questions of one day of the daily puzzle: three sets of pointers into the question
// store (house and index), never copies of the questions, so a content update shows the new text
// of the same slot. Holds nothing between days; the daily puzzle keeps what it draws.
class DPGenerator {
  public:
    static constexpr int kFirstHouse = 13;
    static constexpr int kLastHouse = 21;
    // The first questions of every house are the easy openers and stay out of the daily puzzle.
    static constexpr int kFirstIndex = 5;
    // A pointer is drawn at most this often; the last draw is taken even when it repeats.
    static constexpr int kMaxDraws = 201;

    struct QuestionPointer {
        int haneNo = 0;
        int questionIndex = 0;
        bool operator==(const QuestionPointer&) const = default;
    };

    struct DailyPuzzleSet {
        std::vector<QuestionPointer> set1;  // 7
        std::vector<QuestionPointer> set2;  // 7
        std::vector<QuestionPointer> set3;  // 2
        bool operator==(const DailyPuzzleSet&) const = default;

        // Compact JSON, members in field order:
        // {"set1":[{"haneNo":14,"questionIndex":37},...],"set2":[...],"set3":[...]}
        std::string toJson() const;
        // None when the text is not such a record (or its sets are not 7, 7 and 2 long);
        // the reason goes to *error.
        static std::optional<DailyPuzzleSet> fromJson(const std::string& text,
                                                      std::string* error = nullptr);
    };

    DPGenerator(const QuestionBase& store, std::mt19937_64& random);

    // A new day's sets, or none when no house of 13 to 21 has questions past the openers.
    std::optional<DailyPuzzleSet> generate();
    // `amount` pointers drawn against the keys taken so far in this day.
    std::vector<QuestionPointer> generateQuestion(int amount);

    // The houses of 13 to 21 that can be drawn, with their question counts. A house with no
    // question past the openers (or missing from the content) is never drawn.
    struct House {
        int haneNo;
        int count;
    };
    const std::vector<House>& houses() const { return houses_; }

  private:
    static std::string drawKey(int haneNo, int questionIndex);

    std::mt19937_64& random_;
    std::vector<House> houses_;
    std::set<std::string> keys;
};

}  // namespace qm
