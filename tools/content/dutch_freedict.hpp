#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"

namespace qm::content {

// Dutch synonym puzzles from FreeDict: two Dutch words are synonyms when they share a
// translation in at least two of the pivot languages, English, German and French (each
// read both ways). One pivot alone is too noisy: English "pile" links aambei and massa.
// Each translation of the word is one sense. The number of translations a word has makes up
// its familiarity.
class DutchFreedict {
  public:
    // dir holds freedict-nld-eng, -eng-nld, -nld-deu, -deu-nld, -nld-fra and -fra-nld
    // (.index, .dict.dz).
    static std::vector<Candidate> load(const std::string& dir);
};

}  // namespace qm::content
