/*
 * Turns a word list or WordNet's sense counts into ranks by word form, then answers how common a
 * word is. Both loaders feed words through add in rank order, so the order of calls is the
 * ranking. add files each new form under itself and under its stem; rank tries the exact form
 * first, then the forms sharing the stem.
 */
#include "frequency_list.hpp"

#include <algorithm>
#include <charconv>

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {

FrequencyList::FrequencyList(Lang lang) : lang_(lang), stemmer_(lang) {}

FrequencyList FrequencyList::load(const std::string& path, Lang lang) {
    FrequencyList list(lang);
    SourceFile file(path);
    file.eachLine([&](std::string_view line, size_t) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (!line.empty()) list.add(std::string(line));
    });
    if (list.size() < 20) file.fail(0, "not a frequency list: too few words");
    return list;
}

FrequencyList FrequencyList::fromSenseCounts(const std::string& cntlistPath) {
    SourceFile file(cntlistPath);
    std::unordered_map<std::string, long> counts;
    file.eachLine([&](std::string_view line, size_t no) {
        if (line.empty()) return;
        size_t percent = line.find('%'), space = line.rfind(' ');
        long count = 0;
        // Without a space, npos + 1 wraps to 0 and the parse starts at the line's beginning; the
        // check below still rejects the line.
        auto [p, ec] = std::from_chars(line.data() + space + 1, line.data() + line.size(), count);
        if (percent == std::string_view::npos || space == std::string_view::npos ||
            ec != std::errc() || p != line.data() + line.size())
            file.fail(no, "expected \"sense_key sense_number tag_count\"");
        std::string lemma(line.substr(0, percent));
        if (lemma.find('_') == std::string::npos && count > 0) counts[lemma] += count;
    });
    std::vector<std::pair<long, std::string>> order;
    // Negated counts let an ascending sort put the largest first: -50 comes before -3.
    for (auto& [lemma, n] : counts) order.emplace_back(-n, lemma);
    std::sort(order.begin(), order.end());  // most counted first, ties alphabetical
    FrequencyList list(Lang::EN);
    for (const auto& [n, lemma] : order) list.add(lemma);
    if (list.size() == 0) file.fail(0, "not a sense count list: no counted lemmas");
    return list;
}

void FrequencyList::add(const std::string& word) {
    // Counted before the checks below, so an empty key or a repeated form still uses up a rank,
    // and size() can exceed the number of forms stored.
    ++size_;
    auto key = Alphabet::comparable(lang_, Alphabet::decode(word));
    if (key.empty()) return;
    if (forms_.emplace(key, size_).second)  // a form listed twice keeps its better rank
        stems_[stemmer_.stem(key)].emplace_back(key, size_);
}

std::optional<size_t> FrequencyList::exactRank(const std::u32string& comparable) const {
    auto it = forms_.find(comparable);
    if (it == forms_.end()) return std::nullopt;
    return it->second;
}

std::optional<size_t> FrequencyList::rank(const std::u32string& comparable) const {
    if (auto exact = exactRank(comparable)) return exact;
    auto stem = stemmer_.stem(comparable);
    // Stems of three letters or fewer join unrelated words (ель, ела, ели).
    if (stem.size() < 4) return std::nullopt;
    auto it = stems_.find(stem);
    if (it == stems_.end()) return std::nullopt;
    const size_t n = stem.size();
    for (const auto& [form, rank] : it->second) {  // best rank first
        if (form == stem && comparable != stem) continue;
        // A word no longer than its stem accepts the first form left. Otherwise the letter after
        // the stem must agree: for скалить and "скалы" with n = 4, и differs from ы, so the form
        // is passed over.
        bool goesOn = comparable.size() == n ||
                      (form.size() > n && comparable.size() > n && form[n] == comparable[n]);
        if (goesOn) return rank;
    }
    return std::nullopt;
}

}  // namespace qm::content
