#include "dutch_freedict.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "alphabet.hpp"
#include "dictd_dictionary.hpp"

namespace qm::content {
namespace {

// A translation as a pivot key: lower case, without spaces (the Dutch-English data writes
// "goodmorning" where English-Dutch writes "good morning").
std::string pivotKey(const std::string& s) {
    std::u32string out;
    for (char32_t c : Alphabet::lower(Lang::EN, Alphabet::decode(s)))
        if (c != U' ') out.push_back(c);
    return Alphabet::encode(out);
}

bool plainWord(const std::string& s) {
    for (char32_t c : Alphabet::decode(s))
        if (!Alphabet::isLetter(c) && c != U' ' && c != U'\'') return false;
    return !s.empty();
}

}  // namespace

std::vector<Candidate> DutchFreedict::load(const std::string& dir) {
    struct Pivot {
        std::map<std::string, std::set<std::string>> keys;   // Dutch word -> translations
        std::map<std::string, std::set<std::string>> byKey;  // translation -> Dutch words
        // Dutch word -> its translations in the Dutch entry's order, the main sense first.
        std::map<std::string, std::vector<std::string>> ordered;
    };
    std::vector<Pivot> pivots;
    std::map<std::string, int> mentions;  // how many foreign entries give the Dutch word
    for (const char* lang : {"eng", "deu", "fra"}) {
        Pivot p;
        auto from = DictdDictionary::load(dir + "/freedict-nld-" + lang);
        auto to = DictdDictionary::load(dir + "/freedict-" + lang + "-nld");
        for (const auto& [nl, list] : from.entries())
            for (const auto& foreign : list)
                if (p.keys[nl].insert(pivotKey(foreign)).second)
                    p.ordered[nl].push_back(pivotKey(foreign));
        // The other way round knows many Dutch words that are no headwords this way.
        for (const auto& [foreign, list] : to.entries())
            for (const auto& nl : list) {
                p.keys[nl].insert(pivotKey(foreign));
                ++mentions[nl];
            }
        for (const auto& [nl, keys] : p.keys)
            if (plainWord(nl))
                for (const auto& k : keys) p.byKey[k].insert(nl);
        pivots.push_back(std::move(p));
    }

    std::set<std::string> words;
    for (const auto& p : pivots)
        for (const auto& [nl, keys] : p.keys) words.insert(nl);

    std::vector<Candidate> out;
    for (const auto& word : words) {
        auto letters = Alphabet::answerLetters(Lang::DU, word);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        auto u = Alphabet::decode(word);
        if (Alphabet::lower(Lang::DU, u) != u) continue;  // names are capitalised
        // Agreement through the pivots: per other word, the translations shared in each.
        std::map<std::string, std::vector<int>> shared;
        size_t ownKeys = 0;
        for (size_t i = 0; i < pivots.size(); ++i) {
            auto it = pivots[i].keys.find(word);
            if (it == pivots[i].keys.end()) continue;
            ownKeys += it->second.size();
            for (const auto& k : it->second) {
                auto by = pivots[i].byKey.find(k);
                if (by == pivots[i].byKey.end()) continue;
                for (const auto& other : by->second) {
                    if (other == word) continue;
                    auto& counts = shared[other];
                    counts.resize(pivots.size());
                    ++counts[i];
                }
            }
        }
        std::vector<std::pair<int, std::string>> synonyms;
        std::set<std::string> agreed;
        for (const auto& [other, counts] : shared) {
            int languages = 0, total = 0;
            for (int n : counts) {
                languages += n > 0;
                total += n;
            }
            if (languages < 2) continue;
            // One shared word each way is often a coincidence of two senses; words with
            // several translations of their own must share more than that.
            if (total < 3 && ownKeys > 4) continue;
            // Words with many translations of their own are listed first: they are the
            // common ones, and so the better clues.
            auto english = pivots[0].keys.find(other);
            int breadth = english == pivots[0].keys.end() ? 0 : int(english->second.size());
            synonyms.emplace_back(-total * 100 - breadth, other);
            agreed.insert(other);
        }
        if (synonyms.empty()) continue;
        std::sort(synonyms.begin(), synonyms.end());
        Candidate c;
        c.word = word;
        // One sense per translation: "goed" as good (juist, fijn) is not "goed" as an
        // estate (boerderij). Each sense keeps the synonyms that share that translation, in
        // the agreement order above. A dictionary gives the main senses first, so only the
        // first two translations of each Dutch entry count, English before the others: a
        // school of fish (troep, hoop) is no clue for "school". Words without an entry of
        // their own take the translations only the other direction knows.
        std::set<std::vector<std::string>> seen;
        auto addSense = [&](const Pivot& p, const std::string& k) {
            auto sharing = p.byKey.find(k);
            if (sharing == p.byKey.end()) return;
            std::vector<std::string> set;
            for (const auto& [score, other] : synonyms)
                if (sharing->second.count(other)) set.push_back(other);
            if (!set.empty() && seen.insert(set).second) c.synonymSets.push_back(set);
        };
        bool entry = false;
        for (const auto& p : pivots)
            if (auto it = p.ordered.find(word); it != p.ordered.end()) {
                entry = true;
                for (size_t i = 0; i < it->second.size() && i < 2; ++i) addSense(p, it->second[i]);
            }
        if (!entry)
            for (const auto& p : pivots)
                if (auto it = p.keys.find(word); it != p.keys.end())
                    for (const auto& k : it->second) addSense(p, k);
        if (c.synonymSets.empty()) continue;
        c.familiarity = 1.5 * std::log1p(double(mentions[word])) + std::log1p(double(ownKeys));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qm::content
