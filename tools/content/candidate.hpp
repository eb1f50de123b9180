#pragma once
#include <string>
#include <vector>

namespace qm::content {

// One possible puzzle as a source offers it, before the common rules pick a clue.
struct Candidate {
    std::string word;                      // the answer as the source spells it
    double familiarity = 0;                // larger is more familiar; only the order matters
    std::vector<std::string> definitions;  // definition clues, best first
    std::vector<std::vector<std::string>> synonymSets;  // synonym groups, best first
    int corpusCount = -1;  // uses in the source's own corpus; -1 where it keeps none
};

}  // namespace qm::content
