#pragma once
#include <map>
#include <set>
#include <string>

#include "content_language.hpp"

namespace qm::content {

// Offensive words, never used as answers nor inside a clue, and function words (prepositions,
// pronouns, particles), which make poor answers and say nothing as a synonym on their own.
// One "CODE word" per line ("* word" for every language); the lines after "[function words]"
// hold "CODE word word ..."; "#" starts a comment.
class Blocklist {
  public:
    static Blocklist load(const std::string& path);
    void add(Lang lang, const std::string& word);
    void addFunctionWord(Lang lang, const std::string& word);
    bool blocks(Lang lang, const std::u32string& comparable) const;
    bool isFunctionWord(Lang lang, const std::u32string& comparable) const;

  private:
    std::map<Lang, std::set<std::u32string>> words_;
    std::map<Lang, std::set<std::u32string>> functionWords_;
};

}  // namespace qm::content
