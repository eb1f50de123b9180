#pragma once
#include <string>
#include <vector>

#include "candidate.hpp"
#include "content_language.hpp"

namespace qm::content {

// Synonym puzzles from a MyThes thesaurus (.dat: an encoding line, then "word|meanings"
// followed by that many "tag|synonym|synonym..." lines). How often a word turns up among
// the synonyms of other words is its familiarity. Synonyms the thesaurus marks as crude
// make their word an offensive one; antonyms and broader terms never become clues.
class MythesThesaurus {
  public:
    static std::vector<Candidate> load(const std::string& path, Lang lang);
};

}  // namespace qm::content
