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
    auto nlEn = DictdDictionary::load(dir + "/freedict-nld-eng");
    auto enNl = DictdDictionary::load(dir + "/freedict-eng-nld");
    auto nlDe = DictdDictionary::load(dir + "/freedict-nld-deu");

    std::map<std::string, std::set<std::string>> english, german;  // Dutch word -> pivots
    std::map<std::string, int> mentions;  // how many English entries give the Dutch word
    for (const auto& [nl, list] : nlEn.entries())
        for (const auto& en : list) english[nl].insert(pivotKey(en));
    for (const auto& [en, list] : enNl.entries())
        for (const auto& nl : list) {
            english[nl].insert(pivotKey(en));
            ++mentions[nl];
        }
    for (const auto& [nl, list] : nlDe.entries())
        for (const auto& de : list) german[nl].insert(pivotKey(de));

    std::map<std::string, std::set<std::string>> byEnglish, byGerman;
    for (const auto& [nl, keys] : english)
        if (plainWord(nl))
            for (const auto& k : keys) byEnglish[k].insert(nl);
    for (const auto& [nl, keys] : german)
        if (plainWord(nl))
            for (const auto& k : keys) byGerman[k].insert(nl);

    std::vector<Candidate> out;
    for (const auto& [word, enKeys] : english) {
        auto letters = Alphabet::answerLetters(Lang::DU, word);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        auto u = Alphabet::decode(word);
        if (Alphabet::lower(Lang::DU, u) != u) continue;  // names are capitalised
        auto de = german.find(word);
        if (de == german.end()) continue;
        // Agreement through both pivots.
        std::map<std::string, int> viaEnglish, viaGerman;
        for (const auto& k : enKeys)
            for (const auto& other : byEnglish[k])
                if (other != word) ++viaEnglish[other];
        for (const auto& k : de->second)
            for (const auto& other : byGerman[k])
                if (other != word) ++viaGerman[other];
        std::vector<std::pair<int, std::string>> synonyms;
        for (const auto& [other, n] : viaEnglish) {
            auto g = viaGerman.find(other);
            if (g == viaGerman.end()) continue;
            // One shared word each way is often a coincidence of two senses; words with
            // several translations of their own must share more than that.
            if (n + g->second < 3 && enKeys.size() + de->second.size() > 4) continue;
            // Words with many translations of their own are listed first: they are the
            // common ones, and so the better clues.
            synonyms.emplace_back(-(n + g->second) * 100 - int(english[other].size()), other);
        }
        if (synonyms.empty()) continue;
        std::sort(synonyms.begin(), synonyms.end());
        Candidate c;
        c.word = word;
        // One sense per English translation: "goed" as good (juist, fijn) is not "goed" as
        // an estate (boerderij). Each sense keeps the synonyms that share that translation,
        // in the agreement order above; the largest senses first.
        std::vector<std::vector<std::string>> senses;
        for (const auto& k : enKeys) {
            const auto& sharing = byEnglish[k];
            std::vector<std::string> set;
            for (const auto& [score, other] : synonyms)
                if (sharing.count(other)) set.push_back(other);
            if (!set.empty()) senses.push_back(std::move(set));
        }
        std::stable_sort(senses.begin(), senses.end(),
                         [](const auto& a, const auto& b) { return a.size() > b.size(); });
        c.synonymSets = std::move(senses);
        c.familiarity = 1.5 * std::log1p(double(mentions[word])) +
                        std::log1p(double(enKeys.size() + de->second.size()));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qm::content
