#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"

namespace qm::content {

// Turkish puzzles from the Turkish WordNet (KeNet) of the nlptoolkit-wordnet package: its
// definitions as clues; the package's lexicon tells proper nouns and abbreviations apart;
// lemma frequencies in the tagged corpus of nlptoolkit-morphologicalanalysis, the number of
// senses, the concept's links and how many of the historical dictionaries (1901 to 1998)
// list the word make up familiarity.
class TurkishWordnet {
  public:
    // root holds the unpacked packages: nlptoolkit-wordnet/ (turkish_wordnet.xml,
    // turkish_dictionary.txt, turkishYYYY_dictionary.txt) and
    // nlptoolkit-morphologicalanalysis/ (penntreebank.txt).
    static std::vector<Candidate> load(const std::string& root);
};

}  // namespace qm::content
