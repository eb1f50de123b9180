#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"

namespace qm::content {

// Turkish puzzles from the Turkish WordNet (KeNet) of the nlptoolkit-wordnet package: its
// definitions as clues; the package's lexicon tells proper nouns and abbreviations apart;
// the number of senses, the concept's links and how many of the package's historical
// dictionaries (1901 to 1998) list the word make up familiarity.
class TurkishWordnet {
  public:
    // dir holds turkish_wordnet.xml, turkish_dictionary.txt and turkishYYYY_dictionary.txt.
    static std::vector<Candidate> load(const std::string& dir);
};

}  // namespace qm::content
