#pragma once
#include <cstdint>
#include <string>

#include "content_builder.hpp"

namespace qm::content {

// What a person needs to judge a language's content at a glance: counts by house and by
// answer length, and a handful of puzzles drawn at random.
class ContentReport {
  public:
    static std::string render(Lang lang, const LanguageContent& content, size_t samples,
                              std::uint64_t seed);
};

}  // namespace qm::content
