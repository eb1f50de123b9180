#pragma once
#include <cstdint>
#include <string>

#include "content_builder.hpp"
#include "frequency_list.hpp"

namespace qm::content {

// What a person needs to judge a language's content at a glance: counts by house and by
// answer length; per house how many answers are among the most common words and how long
// they are; and a handful of puzzles drawn at random from houses 1-5, 6-20 and 21-26 each.
class ContentReport {
  public:
    static std::string render(Lang lang, const LanguageContent& content,
                              const FrequencyList& frequency, size_t samplesPerBand,
                              std::uint64_t seed);
    // Every puzzle, house by house in play order: "HOUSE<tab>ANSWER | Clue" per line, the
    // form the hand-written clue files take, for a reviewer to read a whole house.
    static std::string list(const LanguageContent& content);
};

}  // namespace qm::content
