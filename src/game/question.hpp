#pragma once
#include <string>

namespace qm {

// One clue of the content: the text shown to the player and the upper-case answer word.
struct Question {
    int id = 0;
    std::string question;
    std::string answer;

    bool operator==(const Question&) const = default;
};

}  // namespace qm
