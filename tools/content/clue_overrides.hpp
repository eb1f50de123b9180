#pragma once
#include <map>
#include <string>
#include <vector>

#include "content_builder.hpp"
#include "content_language.hpp"

namespace qm::content {

// Clues written by hand for answers whose best thesaurus sense is not the one a player
// thinks of first (the early houses are the most common, most polysemous words). One file
// per language, "<CODE>.txt" in a folder, and optionally more parts "<CODE>-<part>.txt" read
// after it in name order: "ANSWER | Clue" per line, "ANSWER | -" keeps the
// answer out; "#" starts a comment. A language without a file has no overrides.
class ClueOverrides {
  public:
    // Throws SourceError on a malformed line, an answer that is no word of the language's
    // letters, or an answer listed twice.
    static ClueOverrides load(const std::string& dir, Lang lang);

    void set(const std::string& answer, std::string clue);  // an empty clue keeps it out

    // Replaces the clues of the listed answers and removes those kept out, in place; the
    // order stays. Returns the listed answers that matched no puzzle, for a note.
    std::vector<std::string> apply(std::vector<Puzzle>& puzzles) const;

    bool empty() const { return clues_.empty(); }

  private:
    void read(const std::string& path);

    Lang lang_ = Lang::EN;
    std::map<std::string, std::string> clues_;  // answer as stored -> clue, "" to drop
};

}  // namespace qm::content
