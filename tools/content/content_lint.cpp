#include "content_lint.hpp"

#include <algorithm>
#include <map>

#include "alphabet.hpp"
#include "clue_rules.hpp"

namespace qm::content {
namespace {

bool startsWith(const std::u32string& s, std::u32string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::u32string& s, std::u32string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turkish roots are short and its stems long: the root of a derived word (ör-me, gel-mek,
// can-sız, çiz-im) shows up inside every other word of that root (örülerek, gelince, canlı,
// çizme). A root of three letters or more gives the answer away wherever a word starts with
// it; one of two letters only when a verb ending follows (ör-ül-erek, ye-di), since "örnek"
// is not "örme".
bool turkishRootLeak(const std::u32string& answer, const std::u32string& word) {
    std::u32string root;
    for (std::u32string_view ending :
         {U"mek", U"mak", U"lik", U"lık", U"luk", U"lük", U"siz", U"sız", U"suz", U"süz", U"me",
          U"ma",  U"im",  U"ım",  U"um",  U"üm",  U"li",  U"lı",  U"lu",  U"lü",  U"ci",  U"cı",
          U"cu",  U"cü",  U"çi",  U"çı",  U"çu",  U"çü",  U"iş",  U"ış",  U"uş",  U"üş"})
        if (endsWith(answer, ending) && answer.size() > ending.size() + 1) {
            root = answer.substr(0, answer.size() - ending.size());
            break;
        }
    if (root.empty()) return false;
    // A final p, ç, t, k softens before a vowel: renk-siz, reng-i; kitap, kitab-ı.
    if (!startsWith(word, root) && root.size() >= 3) {
        std::u32string soft = root;
        char32_t& last = soft.back();
        last = last == U'p'   ? U'b'
               : last == U'ç' ? U'c'
               : last == U't' ? U'd'
               : last == U'k' ? U'g'
                              : last;
        if (startsWith(word, soft)) return true;
        if (root.back() == U'k') {
            soft.back() = U'ğ';
            if (startsWith(word, soft)) return true;
        }
    }
    if (word.size() <= root.size() || !startsWith(word, root)) return false;
    if (root.size() >= 3) return true;
    std::u32string rest = word.substr(root.size());
    for (std::u32string_view verbEnding :
         {U"ül", U"ul",   U"ıl",   U"il",   U"ün",   U"un",   U"ın",   U"in", U"er", U"ar", U"ir",
          U"ır", U"ur",   U"ür",   U"en",   U"an",   U"ip",   U"ıp",   U"up", U"üp", U"di", U"dı",
          U"du", U"dü",   U"ti",   U"tı",   U"tu",   U"tü",   U"me",   U"ma", U"iş", U"ış", U"uş",
          U"üş", U"ecek", U"acak", U"ince", U"ınca", U"unca", U"ünce", U"y"})
        if (startsWith(rest, verbEnding)) return true;
    return false;
}

// Spellings that a standard form replaced, variant first (hard c before a, o, u: Contra and
// Kontra; droppel and druppel). Only a commoner standard form makes the answer a variant.
const std::vector<std::pair<std::u32string, std::u32string>>& variants(Lang lang) {
    static const std::vector<std::pair<std::u32string, std::u32string>> de = {
        {U"ca", U"ka"}, {U"co", U"ko"}, {U"cu", U"ku"},
        {U"ce", U"ze"}, {U"ci", U"zi"}, {U"ph", U"f"}};
    static const std::vector<std::pair<std::u32string, std::u32string>> du = {
        {U"ca", U"ka"}, {U"co", U"ko"}, {U"cu", U"ku"}, {U"ph", U"f"}, {U"oppel", U"uppel"}};
    static const std::vector<std::pair<std::u32string, std::u32string>> es = {{U"y", U"i"},
                                                                              {U"k", U"c"}};
    static const std::vector<std::pair<std::u32string, std::u32string>> none;
    switch (lang) {
        case Lang::DE:
            return de;
        case Lang::DU:
            return du;
        case Lang::ES:
            return es;
        default:
            return none;
    }
}

// Russian verbs pair up by aspect and prefix around one root: кут-ать, за-кут-ывать;
// вы-й-ти, вы-ход-ить. A verb whose root of three letters or more shows up inside another
// verb gives the answer away, whatever the stemmer makes of the suffixes.
bool russianVerbRootLeak(const std::u32string& answer, const std::u32string& word) {
    auto root = [](const std::u32string& w) -> std::u32string {
        for (std::u32string_view ending :
             {U"ываться", U"иваться", U"ваться", U"аться", U"яться", U"иться", U"еться", U"ывать",
              U"ивать", U"вать", U"ать", U"ять", U"ить", U"еть", U"оть", U"уть", U"ться", U"ть",
              U"ти"})
            if (endsWith(w, ending) && w.size() > ending.size())
                return w.substr(0, w.size() - ending.size());
        return {};
    };
    auto a = root(answer);
    if (a.size() < 3 || root(word).empty()) return false;
    return word.find(a) != std::u32string::npos;
}

// Dutch builds words on a short head (erf-enis, erf-deel; zij-kant, zij-de): a clue word that
// starts with the same head of three letters or more, itself a word, gives the answer away.
// The common prefixes and particles (ver-, over-, door-, aan-) are no head: "verlaten" and
// "vertrekken" share nothing a player would notice.
bool dutchHeadLeak(const std::u32string& answer, const std::u32string& word,
                   const HunspellWords& spelling) {
    size_t p = 0;
    while (p < answer.size() && p < word.size() && answer[p] == word[p]) ++p;
    if (p < 3) return false;
    static const std::vector<std::u32string_view> prefixes = {
        U"ver",    U"ont",   U"her",   U"over",   U"onder",  U"voor",  U"door",  U"aan",
        U"uit",    U"bij",   U"mee",   U"weg",    U"toe",    U"tegen", U"terug", U"samen",
        U"achter", U"neer",  U"open",  U"binnen", U"buiten", U"rond",  U"vol",   U"mis",
        U"wan",    U"hoofd", U"groot", U"klein",  U"half",   U"zelf",  U"oud",   U"ge"};
    for (size_t n = p; n >= 3; --n) {
        std::u32string head = answer.substr(0, n);
        if (std::find(prefixes.begin(), prefixes.end(), head) != prefixes.end()) return false;
        if (spelling.knowsLowercase(head)) return true;
    }
    return false;
}

}  // namespace

ContentLint::ContentLint(Lang lang, const HunspellWords& spelling, const FrequencyList& frequency)
    : lang_(lang), spelling_(spelling), frequency_(frequency) {}

std::optional<std::string> ContentLint::markup(const std::string& clue) {
    for (char c : clue)
        if (c == '`' || c == '[' || c == ']' || c == '{' || c == '}' || c == '<' || c == '>' ||
            c == '|' || c == '_' || c == '*' || c == '#' || c == '=' || c == '~' || c == '^' ||
            c == '\\' || c == '@')
            return std::string("markup character '") + c + "'";
    if (!clue.empty() && clue.front() == '(') return "starts with a remark in brackets";
    if (clue.find("...") != std::string::npos || clue.find("\u2026") != std::string::npos)
        return "ellipsis";
    if (clue.find("''") != std::string::npos) return "doubled apostrophe quotes";
    // Abbreviations of the dictionaries' own style, which a clue spells out.
    for (const auto& w : ClueRules::words(Lang::EN, clue))
        for (std::u32string_view abbreviation : {U"sth", U"sb", U"bkz", U"jmd", U"jmdn", U"etw"})
            if (w == abbreviation)
                return "dictionary abbreviation \"" + Alphabet::encode(abbreviation) + "\"";
    return std::nullopt;
}

std::u32string ContentLint::clueKey(Lang lang, const std::string& clue) {
    std::u32string key;
    for (const auto& w : ClueRules::words(lang, clue)) {
        if (!key.empty()) key.push_back(U' ');
        key += w;
    }
    return key;
}

bool ContentLint::sharesStem(const std::u32string& answer, const std::u32string& answerStem,
                             const std::u32string& word) const {
    if (ClueRules::sharesStem(lang_, answer, word)) return true;
    auto stem = frequency_.stemmer().stem(word);
    if (stem == answerStem) return true;
    // A prefixed form or a compound carries the stem inside: оскаливать holds скал; the
    // stemmer's own spelling counts too (läuft gives "lauft", which holds "lauf").
    if (answerStem.size() >= 4 && (word.find(answerStem) != std::u32string::npos ||
                                   stem.find(answerStem) != std::u32string::npos))
        return true;
    // A German or Dutch participle carries the stem behind its "ge-" (lockig / gelockt).
    if ((lang_ == Lang::DE || lang_ == Lang::DU) && word.size() > 5 && word.starts_with(U"ge") &&
        ClueRules::sharesStem(lang_, answer, word.substr(2)))
        return true;
    if (lang_ == Lang::RU) return russianVerbRootLeak(answer, word);
    if (lang_ == Lang::DU) return dutchHeadLeak(answer, word, spelling_);
    return lang_ == Lang::TR && turkishRootLeak(answer, word);
}

std::optional<std::string> ContentLint::clueProblem(const std::u32string& answer,
                                                    const std::string& clue) const {
    if (auto m = markup(clue)) return m;
    // A note on grammar is not a definition a player can solve ("Used to form the
    // comparative of some adjectives").
    if (lang_ == Lang::EN) {
        auto words = ClueRules::words(Lang::EN, clue);
        if (words.size() >= 2 && words[0] == U"used" &&
            (words[1] == U"to" || words[1] == U"of" || words[1] == U"as" || words[1] == U"in" ||
             words[1] == U"with"))
            return "a note on usage, not a definition";
    }
    auto answerStem = frequency_.stemmer().stem(answer);
    for (const auto& w : ClueRules::words(lang_, clue))
        if (sharesStem(answer, answerStem, w))
            return "\"" + Alphabet::encode(w) + "\" shares the answer's stem";
    if (ClueRules::leaks(lang_, answer, clue)) return "the clue spells the answer";
    return std::nullopt;
}

std::optional<std::string> ContentLint::answerProblem(const std::u32string& answer) const {
    bool known = lang_ == Lang::DE ? spelling_.knows(answer) : spelling_.knowsLowercase(answer);
    if (!known) return "not in the spell dictionary";
    auto own = frequency_.exactRank(answer);
    for (const auto& [from, to] : variants(lang_)) {
        for (size_t at = answer.find(from); at != std::u32string::npos;
             at = answer.find(from, at + 1)) {
            std::u32string standard = answer;
            standard.replace(at, from.size(), to);
            auto rank = frequency_.exactRank(standard);
            if (rank && spelling_.knows(standard) && (!own || *rank < *own))
                return "variant of the commoner \"" + Alphabet::encode(standard) + "\"";
        }
    }
    return std::nullopt;
}

std::vector<LintFinding> ContentLint::check(const HouseMap& file1, const HouseMap& file2) const {
    std::vector<LintFinding> out;
    std::map<std::u32string, std::string> clues;  // clue key -> the answer that has it
    for (const HouseMap* file : {&file1, &file2})
        for (const auto& [house, list] : *file)
            for (const auto& q : list) {
                auto letters = Alphabet::answerLetters(lang_, q.answer);
                auto report = [&](const std::string& what) {
                    out.push_back({house, q.answer, q.question, what});
                };
                if (!letters) {
                    report("answer outside the alphabet");
                    continue;
                }
                if (auto p = answerProblem(*letters)) report(*p);
                if (auto p = clueProblem(*letters, q.question)) report(*p);
                auto [it, fresh] = clues.emplace(clueKey(lang_, q.question), q.answer);
                if (!fresh) report("clue shared with " + it->second);
            }
    return out;
}

}  // namespace qm::content
