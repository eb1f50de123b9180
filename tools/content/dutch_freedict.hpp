#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"

namespace qm::content {

// Dutch synonym puzzles from FreeDict: two Dutch words are synonyms when they share an
// English translation (Dutch-English and English-Dutch) and also a German one
// (Dutch-German). One pivot alone is too noisy: English "pile" links aambei and massa.
// The number of translations a word has makes up its familiarity.
class DutchFreedict {
  public:
    // dir holds freedict-nld-eng, freedict-eng-nld and freedict-nld-deu (.index, .dict.dz).
    static std::vector<Candidate> load(const std::string& dir);
};

}  // namespace qm::content
