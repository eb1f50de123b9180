#pragma once
#include <set>
#include <string>

#include "content_language.hpp"

namespace qm::content {

// The stems of a Hunspell .dic file, read directly: affixes do not matter because every
// source gives base forms. Words the dictionary only knows with a capital are names.
class HunspellWords {
  public:
    static HunspellWords load(const std::string& path, Lang lang);

    bool knows(const std::u32string& comparable) const;
    // Known in lower case, not only as a capitalised name.
    bool knowsLowercase(const std::u32string& comparable) const;

    void add(const std::string& word);  // for tests and hand-made lists

  private:
    Lang lang_ = Lang::EN;
    std::set<std::u32string> lower_;
    std::set<std::u32string> capital_;
};

}  // namespace qm::content
