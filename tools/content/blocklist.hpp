#pragma once
#include <map>
#include <set>
#include <string>

#include "content_language.hpp"

namespace qm::content {

// Words never used as answers, nor inside a clue: one "CODE word" per line ("* word" for
// every language), "#" starts a comment.
class Blocklist {
  public:
    static Blocklist load(const std::string& path);
    void add(Lang lang, const std::string& word);
    bool blocks(Lang lang, const std::u32string& comparable) const;

  private:
    std::map<Lang, std::set<std::u32string>> words_;
};

}  // namespace qm::content
