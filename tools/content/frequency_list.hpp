#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content_language.hpp"
#include "stemmer.hpp"

namespace qm::content {

// The most common word forms of a language, most common first, one a line. A dictionary
// word counts as common when the list has it, or an inflected form of it: a form of the same
// stem that goes on as the word does (kanıt through "kanıtlar", cantar through "canta"), but
// not the stem alone nor a form that turns away (hasten is not "hast", скалить not "скалы").
// Ranks start at 1.
class FrequencyList {
  public:
    static FrequencyList load(const std::string& path, Lang lang);
    // English from WordNet's own sense counts (cntlist.rev: how often each sense was tagged
    // in a sense-annotated corpus), lemmas by their summed counts.
    static FrequencyList fromSenseCounts(const std::string& cntlistPath);

    // For tests and hand-made lists: the next word in rank order.
    explicit FrequencyList(Lang lang);
    void add(const std::string& word);

    std::optional<size_t> exactRank(const std::u32string& comparable) const;
    // The exact rank, else the best rank of an inflected form.
    std::optional<size_t> rank(const std::u32string& comparable) const;
    size_t size() const { return size_; }
    Lang lang() const { return lang_; }
    const Stemmer& stemmer() const { return stemmer_; }

  private:
    Lang lang_;
    Stemmer stemmer_;
    size_t size_ = 0;
    std::unordered_map<std::u32string, size_t> forms_;
    std::unordered_map<std::u32string, std::vector<std::pair<std::u32string, size_t>>> stems_;
};

}  // namespace qm::content
