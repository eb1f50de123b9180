#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"

namespace qm::content {

// English puzzles from WordNet 3.0: glosses as clues, SemCor sense counts (cntlist.rev)
// for familiarity. Senses marked as trade names, acronyms, plurals, slang or archaisms are
// left out; a word with any obscene, disparaging or slur sense is dropped whole.
class EnglishWordnet {
  public:
    static std::vector<Candidate> load(const std::string& dir);
};

}  // namespace qm::content
