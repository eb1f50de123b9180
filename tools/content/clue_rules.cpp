/*
 * Turns dictionary definitions and synonym groups into clues, or refuses them. Text is first
 * tidied, then measured in characters, split into comparable words and tested against the answer
 * and the blocklist. definitionClue judges one text as a whole, while synonymClue filters a group
 * synonym by synonym and joins what is left. Both rely on leaks, which applies sharesStem to each
 * word, so the answer must come in comparable form. Nothing is kept between calls.
 */
#include "clue_rules.hpp"

#include <algorithm>

#include "alphabet.hpp"

namespace qm::content {
namespace {

size_t commonPrefix(const std::u32string& a, const std::u32string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// The part of a verb that its forms share: gel-mek, cant-ar, mach-en, дела-ть.
std::u32string verbRoot(Lang lang, const std::u32string& w) {
    // At least three letters must remain: "gelmek" gives "gel" (6 > 3 + 2), but "dar" stays whole
    // (3 > 2 + 2 fails). An unchanged word tells sharesStem that no ending was found.
    auto strip = [&](std::initializer_list<std::u32string_view> endings) -> std::u32string {
        for (auto e : endings)
            if (w.size() > e.size() + 2 && w.compare(w.size() - e.size(), e.size(), e) == 0)
                return w.substr(0, w.size() - e.size());
        return w;
    };
    switch (lang) {
        case Lang::TR:
            return strip({U"mek", U"mak"});
        case Lang::ES:
            return strip({U"ar", U"er", U"ir"});
        case Lang::DE:
            return strip({U"en", U"eln", U"ern"});
        case Lang::DU:
            return strip({U"en"});
        case Lang::RU:
            return strip({U"ться", U"тись", U"ть", U"ти"});
        case Lang::EN:
            return w;
    }
    return w;
}

// Counts decoded characters, not bytes, so the limits are the same for Cyrillic as for Latin text.
size_t length(const std::string& s) {
    return Alphabet::decode(s).size();
}

std::string tidy(const std::string& text) {
    std::string out;
    for (char c : text) {
        char d = (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        // Drops leading blanks and shortens each run of blanks to one.
        if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += d;
    }
    // Works back from the end until something worth keeping: "a house ;." loses the full stop, the
    // semicolon and then the space.
    while (!out.empty() && (out.back() == ' ' || out.back() == '.' || out.back() == ';' ||
                            out.back() == ',' || out.back() == ':')) {
        // "vb." and "etc." keep their full stop.
        if (out.back() == '.') {
            // The search starts before the final full stop and finds where the last word begins;
            // with no space or bracket the whole text is that word.
            size_t start = out.find_last_of(" (", out.size() - 2);
            std::string last = out.substr(start == std::string::npos ? 0 : start + 1);
            if (last == "vb." || last == "vs." || last == "vd." || last == "etc." ||
                last == "usw." || last == "bzw." || last == "etc")
                break;
        }
        out.pop_back();
    }
    return out;
}

bool blocked(Lang lang, const std::string& text, const Blocklist& blocklist) {
    for (const auto& w : ClueRules::words(lang, text))
        if (blocklist.blocks(lang, w)) return true;
    return false;
}

// The depth may not fall below zero on the way, so ")(" fails although its counts agree. Straight
// double quotes only need to be even in number.
bool balanced(const std::string& text) {
    int depth = 0;
    int quotes = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
        if (c == '"') ++quotes;
    }
    return depth == 0 && quotes % 2 == 0;
}

}  // namespace

std::vector<std::u32string> ClueRules::words(Lang lang, const std::string& text) {
    std::vector<std::u32string> out;
    std::u32string current;
    for (char32_t c : Alphabet::decode(text)) {
        if (Alphabet::isLetter(c)) {
            current.push_back(c);
        } else if (!current.empty()) {
            out.push_back(Alphabet::comparable(lang, current));
            current.clear();
        }
    }
    // A text that ends in a letter has no separator after it to push its last word.
    if (!current.empty()) out.push_back(Alphabet::comparable(lang, current));
    return out;
}

bool ClueRules::sharesStem(Lang lang, const std::u32string& answer, const std::u32string& word) {
    if (word.empty() || answer.empty()) return false;
    if (word.find(answer) != std::u32string::npos) return true;
    // The four-letter minimum lets short chance matches pass: "pet" is allowed for "carpet",
    // though "car" is still caught below as a shared beginning.
    if (word.size() >= 4 && answer.find(word) != std::u32string::npos) return true;
    size_t p = commonPrefix(answer, word);
    size_t shorter = std::min(answer.size(), word.size());
    if (p >= 3 && p + 1 >= shorter) return true;  // runs / runner, card / care
    // Adds the pairs whose shorter word is two letters longer than the shared part: "planet" and
    // "planned" share four, and 4 + 2 >= 6.
    if (p >= 4 && p + 2 >= shorter) return true;  // house / housing, kitap / kitabı
    if (p >= 5) return true;                      // beautiful / beauty
    // Catches short verb roots the prefix tests miss: "gelmek" and "gelen" share only three
    // letters, and 3 + 1 < 5, but the root "gel" begins "gelen".
    auto ra = verbRoot(lang, answer), rw = verbRoot(lang, word);
    if (ra.size() >= 3 && ra != answer && word.compare(0, ra.size(), ra) == 0) return true;
    if (rw.size() >= 3 && rw != word && answer.compare(0, rw.size(), rw) == 0) return true;
    return false;
}

bool ClueRules::leaks(Lang lang, const std::u32string& answer, const std::string& text) {
    std::u32string joined;
    for (const auto& w : words(lang, text)) {
        if (sharesStem(lang, answer, w)) return true;
        joined += w;
    }
    // Finds an answer split over words too short to be caught alone, such as "in put" for "input".
    // It also refuses chance joins: "the atom" contains "heat".
    return joined.find(answer) != std::u32string::npos;
}

std::optional<std::string> ClueRules::definitionClue(Lang lang, const std::u32string& answer,
                                                     const std::string& definition,
                                                     const Blocklist& blocklist) {
    std::string clue = tidy(definition);
    if (clue.empty()) return std::nullopt;
    clue = Alphabet::capitaliseFirst(lang, clue);
    size_t n = length(clue);
    // Measured after tidying, so stripped blanks and punctuation do not count towards the length.
    if (n < kMinLength || n > kMaxLength || !balanced(clue)) return std::nullopt;
    if (leaks(lang, answer, clue) || blocked(lang, clue, blocklist)) return std::nullopt;
    return clue;
}

std::optional<std::string> ClueRules::synonymClue(Lang lang, const std::u32string& answer,
                                                  const std::vector<std::vector<std::string>>& sets,
                                                  const Blocklist& blocklist) {
    // The first clue of one synonym waits here while later groups may still give two.
    std::optional<std::string> single;
    for (const auto& set : sets) {
        std::vector<std::string> picked;
        std::vector<std::u32string> keys;
        size_t total = 0;
        for (const auto& raw : set) {
            std::string s = tidy(raw);
            if (s.empty() || length(s) > 30 || !balanced(s)) continue;
            if (std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            if (leaks(lang, answer, s) || blocked(lang, s, blocklist)) continue;
            auto comparable = Alphabet::comparable(lang, Alphabet::decode(s));
            if (blocklist.isFunctionWord(lang, comparable)) continue;
            // Two synonyms of one stem say the same thing twice.
            auto ws = words(lang, s);
            // Compares every word of the new synonym with every word already picked, so a phrase
            // is refused if just one of its words repeats a stem.
            bool repeats = std::any_of(keys.begin(), keys.end(), [&](const std::u32string& k) {
                return std::any_of(ws.begin(), ws.end(),
                                   [&](const std::u32string& w) { return sharesStem(lang, k, w); });
            });
            if (repeats) continue;
            // The 2 is the ", " that joins it to the synonym before.
            size_t added = length(s) + (picked.empty() ? 0 : 2);
            // Ends the group rather than trying shorter synonyms further on. Two of 30 characters
            // make 62, and a third of 30 would bring 94, over the limit of 90.
            if (total + added > kMaxLength) break;
            total += added;
            picked.push_back(s);
            for (auto& w : ws) keys.push_back(w);
            if (picked.size() == kMaxSynonyms) break;
        }
        if (picked.empty()) continue;
        std::string clue;
        for (const auto& p : picked) clue += (clue.empty() ? "" : ", ") + p;
        clue = Alphabet::capitaliseFirst(lang, clue);
        // Only the minimum needs testing here, as the running total has kept to the maximum.
        if (length(clue) < kMinLength) continue;
        if (picked.size() >= 2) return clue;
        if (!single) single = clue;
    }
    return single;
}

}  // namespace qm::content
