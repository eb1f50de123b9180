#pragma once
#include <string>
#include <vector>

#include "blocklist.hpp"
#include "candidate.hpp"
#include "content_language.hpp"
#include "frequency_list.hpp"
#include "hunspell_words.hpp"
#include "persistence/content_codec.hpp"

namespace qm::content {

struct Puzzle {
    std::string answer;  // upper case, as stored
    std::string clue;
    double familiarity = 0;  // the source's own measure, for words the frequency list lacks
    size_t letters = 0;
    size_t rank = 0;  // among the language's most common words, 1 first; 0 when not among them
};

struct LanguageContent {
    HouseMap file1;                  // houses 1 to 20
    HouseMap file2;                  // houses 21 to 26
    std::vector<std::string> notes;  // what the report should say (short supply, for example)
};

// Turns a language's candidates into its two content files: the common rules for answers
// and clues, one puzzle per answer, familiar words first, houses filled in order.
class ContentBuilder {
  public:
    static constexpr int kMainHouses = 20;
    static constexpr int kLibraryHouses = 6;
    static constexpr size_t kLibrarySize = 150;
    static constexpr size_t kMinMainSize = 12;
    static constexpr size_t kMinLibrarySize = 100;
    static constexpr size_t kLengthDelay = 30;  // places per letter beyond four

    static const std::vector<size_t>& targetSizes();  // houses 1 to 26

    // Answers must be known to the spell list (in lower case unless the language writes
    // nouns with a capital, as German does) and pass the lint. The most common words come
    // first, in the frequency list's order, then the rest by the source's own measure. Each
    // clue is given to one answer only: the more familiar answer picks first, the other
    // takes its next clue or stays out.
    static std::vector<Puzzle> select(Lang lang, const std::vector<Candidate>& candidates,
                                      const HunspellWords& spelling, const Blocklist& blocklist,
                                      const FrequencyList& frequency);

    // House sizes for this many puzzles: the target sizes when there are enough, otherwise
    // every house cut in proportion, never below the minimums. Empty when even those
    // cannot be met.
    static std::vector<size_t> houseSizes(size_t available);

    static LanguageContent build(Lang lang, const std::vector<Puzzle>& puzzles);
};

}  // namespace qm::content
