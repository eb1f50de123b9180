#include "russian_words.hpp"

namespace qm::content {

bool RussianWords::known(const std::u32string& w, const HunspellWords& spelling,
                         const FrequencyList& frequency) {
    if (spelling.knowsLowercase(w) || frequency.exactRank(w)) return true;
    // The spell list holds base forms only: an adverb in -о stands for its adjective
    // (беспрерывно, беспрерывный), a reflexive verb for the plain one. Only the exact
    // forms of the frequency list count: its stems would let "мног" pass as "много".
    auto ends = [&](std::u32string_view e) {
        return w.size() > e.size() + 2 && w.compare(w.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(U"о")) {
        auto stem = w.substr(0, w.size() - 1);
        for (std::u32string_view e : {U"ый", U"ий", U"ой"})
            if (spelling.knowsLowercase(stem + std::u32string(e))) return true;
    }
    if (ends(U"ся") && spelling.knowsLowercase(w.substr(0, w.size() - 2))) return true;
    return false;
}

}  // namespace qm::content
