#include "content_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>

#include "alphabet.hpp"
#include "clue_rules.hpp"
#include "content_lint.hpp"
#include "russian_words.hpp"

namespace qm::content {
namespace {

// A small fixed generator so the files never depend on the standard library's shuffles.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

}  // namespace

const std::vector<size_t>& ContentBuilder::targetSizes() {
    static const std::vector<size_t> sizes = {16,  15,  15,  45,  140, 140, 141, 147, 168,
                                              210, 222, 225, 225, 237, 240, 242, 263, 243,
                                              233, 229, 150, 150, 150, 150, 150, 150};
    return sizes;
}

namespace {

// A stem's rank stands for a form the list does not hold, so it counts for less.
constexpr size_t kStemPenalty = 2;
// Per log of a Spanish thesaurus line's length, against the mean log rank of its words.
constexpr double kLongLineCost = 1.5;

// Bands of the frequency list. Within a band the source's own measure decides: a subtitle
// count tells "time" from "withe", but between two common words the dictionary knows better
// which sense a player meets first.
int band(size_t rank) {
    if (rank == 0) return 9;
    int b = 0;
    for (size_t edge : {size_t(1000), size_t(2500), size_t(5000), size_t(10000)}) {
        if (rank <= edge) return b;
        ++b;
    }
    return b;
}

struct Order {
    int band;
    bool lone;      // the best clue is one word: among common words, often a side sense
    size_t senses;  // counted among the common words only
    double familiarity;
    size_t meanings;  // all the senses the source gives
};

bool before(const Order& a, const Order& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.lone != b.lone) return b.lone;
    if (a.senses != b.senses) return a.senses < b.senses;
    if (a.familiarity != b.familiarity) return a.familiarity > b.familiarity;
    // Words no count knows: one of many senses is the more familiar ("herb" before "ague");
    // further ties keep the answers' alphabetical order.
    return a.meanings > b.meanings;
}

// Among common words the ones of few senses come first: the clue of one sense misleads
// less where there are fewer others ("gehen" has twenty, "Hund" two). Then the sources' own
// measures decide (the Turkish corpus, how often a thesaurus lists a word). English keeps
// WordNet's tagged counts alone: they already weigh a word's senses by use, and its words
// of one sense are mostly clipped forms and particles (info, tech, within).
Order orderOf(Lang lang, const Puzzle& p, size_t senses, bool lone) {
    bool common = p.rank != 0;
    size_t fewFirst = common && lang != Lang::EN ? senses : 0;
    return {band(p.rank), common && lone, fewFirst, p.familiarity, senses};
}

// How many of a word's senses each synonym turns up in. A thesaurus that lists its senses in
// no useful order (the Spanish one sorts them alphabetically) still shows the main sense
// this way: "demente" and "chiflado" recur all through "loco", "emporio" stands alone.
using Centrality = std::map<std::u32string, int>;

Centrality centrality(Lang lang, const std::vector<std::vector<std::string>>& senses) {
    Centrality out;
    for (const auto& group : senses) {
        std::set<std::u32string> seen;
        for (const auto& w : group) seen.insert(Alphabet::comparable(lang, Alphabet::decode(w)));
        for (const auto& k : seen) ++out[k];
    }
    return out;
}

// German and Dutch write loanwords both ways and bend vowels (Disco / Disko, fotogen /
// photogen, Bankier / Bänker): a synonym that is the answer in another spelling gives it away.
// Dutch also writes a long i both ways in old and new spellings (imker / iemker).
std::u32string foldSpelling(Lang lang, const std::u32string& w) {
    std::u32string out;
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        if (lang == Lang::DU && c == U'i' && i + 1 < w.size() && w[i + 1] == U'e') {
            ++i;
        } else if (c == U'p' && i + 1 < w.size() && w[i + 1] == U'h') {
            c = U'f';
            ++i;
        } else if (c == U'c' && !(i + 1 < w.size() && w[i + 1] == U'h')) {  // "ch" is native
            c = U'k';
        } else if (c == U'ä') {
            c = U'a';
        } else if (c == U'ö') {
            c = U'o';
        } else if (c == U'ü') {
            c = U'u';
        }
        out += c;
    }
    return out;
}

bool spellingLeak(Lang lang, const std::u32string& answer, const std::string& synonym) {
    if (lang != Lang::DE && lang != Lang::DU) return false;
    auto folded = foldSpelling(lang, answer);
    for (const auto& w : ClueRules::words(lang, synonym))
        if (ClueRules::sharesStem(lang, folded, foldSpelling(lang, w))) return true;
    return false;
}

struct Sense {
    std::vector<std::string> words;  // best first
    double central = 0;              // mean recurrence of the first three words
    double cost = 0;                 // how little known they are: mean log rank
};

// The synonyms of one sense, best first: those that recur through the word's senses, then
// those the frequency list knows, each in the source's order. Phrases only where single
// words run short.
Sense sense(Lang lang, const std::u32string& answer, const std::vector<std::string>& group,
            const Centrality& recurs, const FrequencyList& frequency, const ContentLint& lint,
            const HunspellWords& spelling) {
    struct Word {
        std::string text;
        int recurs;
        size_t rank;
    };
    std::vector<Word> single, phrases;
    for (const auto& s : group) {
        auto key = Alphabet::comparable(lang, Alphabet::decode(s));
        if (key.size() < 3 || lint.clueProblem(answer, s)) continue;  // "co", "tv"
        if (spellingLeak(lang, answer, s)) continue;
        if (lang == Lang::RU && s.find(' ') == std::string::npos &&
            !RussianWords::known(key, spelling, frequency))
            continue;
        // Outside German a capital marks a name ("Ankara" for angora).
        auto first = Alphabet::decode(s.substr(0, 4));
        if (lang != Lang::DE && !first.empty() && Alphabet::lower(lang, first[0]) != first[0])
            continue;
        auto r = recurs.find(key);
        auto rank = frequency.rank(key);
        Word w{s, r == recurs.end() ? 1 : r->second, rank ? *rank : 5 * frequency.size() + 1};
        (s.find(' ') != std::string::npos ? phrases : single).push_back(std::move(w));
    }
    // Known words before rare ones only where the source's order says little: a thesaurus
    // line runs from its closest synonyms to its loosest ("marco, ventana" for puerta), and
    // there closeness matters more than how common a word is.
    const bool closestFirst = lang == Lang::ES || lang == Lang::RU;
    std::stable_sort(single.begin(), single.end(), [&](const Word& a, const Word& b) {
        if (a.recurs != b.recurs) return a.recurs > b.recurs;
        bool knownA = a.rank <= frequency.size(), knownB = b.rank <= frequency.size();
        return !closestFirst && knownA > knownB;
    });
    // A phrase of two words may fill out a sense that has fewer than two single words; a
    // longer one is an idiom, and a lone phrase reads as a fragment ("Gut dastehen").
    if (single.size() < 2 && !single.empty())
        for (auto& p : phrases)
            if (std::count(p.text.begin(), p.text.end(), ' ') == 1) single.push_back(p);
    Sense out;
    size_t n = 0;
    for (const auto& w : single) {
        out.words.push_back(w.text);
        if (n < 3) {
            out.central += w.recurs;
            out.cost += std::log(double(w.rank));
            ++n;
        }
    }
    if (n == 0) return out;
    out.central /= double(n);
    out.cost /= double(n);
    return out;
}

// German and Dutch senses of one usable word are mostly loose ones (KÖNIG "Schah", STRASSE
// "Asphalt", Dutch pivots meeting in one translation): a clue there names two synonyms.
bool needsTwoSynonyms(Lang lang) {
    return lang == Lang::DE || lang == Lang::DU;
}

}  // namespace

std::vector<Puzzle> ContentBuilder::select(Lang lang, const std::vector<Candidate>& candidates,
                                           const HunspellWords& spelling,
                                           const Blocklist& blocklist,
                                           const FrequencyList& frequency) {
    ContentLint lint(lang, spelling, frequency);
    struct Entry {
        Puzzle puzzle;
        std::vector<std::string> clues;  // best first
        size_t senses = 0;
        bool lone = false;  // the best clue is a single word
    };
    std::map<std::string, Entry> byAnswer;
    for (const auto& c : candidates) {
        auto letters = Alphabet::answerLetters(lang, c.word);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        if (lint.answerProblem(*letters) || blocklist.blocks(lang, *letters) ||
            blocklist.isFunctionWord(lang, *letters))
            continue;

        // Definitions first, then one clue per sense: senses that give two synonyms or more
        // before those that give only one.
        std::vector<std::string> clues, singles;
        for (const auto& d : c.definitions)
            if (auto clue = ClueRules::definitionClue(lang, *letters, d, blocklist);
                clue && !lint.clueProblem(*letters, *clue))
                clues.push_back(*clue);
        // The main sense first: the one whose words recur through the others; between
        // senses alike in that, the one whose words players know best, with a head start
        // for the source's first sense.
        // OpenThesaurus (German) has fine synsets that overlap by their loose words, and the
        // Dutch senses are translations that share their near-synonyms, so there recurrence
        // points at the loosest sense instead of the main one.
        bool recurrence = lang != Lang::DE && lang != Lang::DU;
        auto recurs = recurrence ? centrality(lang, c.synonymSets) : Centrality{};
        std::vector<Sense> senses;
        for (const auto& group : c.synonymSets) {
            // Two crude words in a sense make it a crude sense, whatever else it lists
            // ("plátano" among "pene, falo, picha"): its clean words would point there too.
            auto crude = std::count_if(group.begin(), group.end(), [&](const std::string& w) {
                return blocklist.blocks(lang, Alphabet::comparable(lang, Alphabet::decode(w)));
            });
            if (crude >= 2) continue;
            senses.push_back(sense(lang, *letters, group, recurs, frequency, lint, spelling));
            if (&group == &c.synonymSets.front()) senses.back().cost -= 0.7;
            // The Spanish thesaurus runs neighbouring senses together into long lines ("gato":
            // alergia, repugnancia, ... odio), while a sense of its own is a short line
            // (micho, minino, felino); common words in a long line prove little.
            if (lang == Lang::ES)
                senses.back().cost += kLongLineCost * std::log(double(group.size()));
        }
        std::stable_sort(senses.begin(), senses.end(), [](const Sense& a, const Sense& b) {
            return a.central != b.central ? a.central > b.central : a.cost < b.cost;
        });
        for (const auto& sn : senses) {
            auto clue = ClueRules::synonymClue(lang, *letters, {sn.words}, blocklist);
            if (!clue || lint.clueProblem(*letters, *clue)) continue;
            // A sense of two synonyms or more before a sense of one; Dutch keeps its
            // dictionary's order of senses, which says more than the synonyms' count there.
            bool several = clue->find(", ") != std::string::npos;
            if (!several && needsTwoSynonyms(lang)) continue;
            (several || lang == Lang::DU ? clues : singles).push_back(*clue);
        }
        clues.insert(clues.end(), singles.begin(), singles.end());
        if (clues.empty()) continue;

        Puzzle p{Alphabet::answerText(lang, *letters), {}, c.familiarity, letters->size()};
        if (auto exact = frequency.exactRank(*letters))
            p.rank = *exact;
        else if (auto stem = frequency.rank(*letters))
            p.rank = *stem * kStemPenalty;
        // Where a source has its own corpus, a word neither it nor the frequency list has
        // met is a dictionary word only (DERAKAP, SAYVAN): a smaller house beats a rare one.
        if (p.rank == 0 && c.corpusCount == 0) continue;
        size_t meanings = c.synonymSets.size() + c.definitions.size();
        bool lone = clues.front().find(' ') == std::string::npos;  // "Estribor", "Kimi"
        auto [it, inserted] = byAnswer.emplace(p.answer, Entry{p, clues, meanings, lone});
        if (inserted) continue;
        // The same answer from two entries: the more familiar one's clues come first.
        auto& entry = it->second;
        if (p.familiarity > entry.puzzle.familiarity) {
            clues.insert(clues.end(), entry.clues.begin(), entry.clues.end());
            entry = Entry{p, std::move(clues), meanings + entry.senses, lone && entry.lone};
        } else {
            entry.senses += meanings;
            entry.clues.insert(entry.clues.end(), clues.begin(), clues.end());
        }
    }
    std::vector<Entry*> order;
    order.reserve(byAnswer.size());
    for (auto& [answer, entry] : byAnswer) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [lang](const Entry* a, const Entry* b) {
        return before(orderOf(lang, a->puzzle, a->senses, a->lone),
                      orderOf(lang, b->puzzle, b->senses, b->lone));
    });

    std::set<std::u32string> used;
    std::vector<Puzzle> out;
    out.reserve(order.size());
    for (Entry* e : order)
        for (const auto& clue : e->clues)
            if (used.insert(ContentLint::clueKey(lang, clue)).second) {
                e->puzzle.clue = clue;
                out.push_back(std::move(e->puzzle));
                break;
            }
    return out;
}

std::vector<size_t> ContentBuilder::houseSizes(size_t available) {
    const auto& target = targetSizes();
    size_t wanted = std::accumulate(target.begin(), target.end(), size_t(0));
    if (available >= wanted) return target;
    auto minimum = [](size_t house) {
        return house < kMainHouses ? kMinMainSize : kMinLibrarySize;
    };
    size_t floorSum = 0;
    for (size_t h = 0; h < target.size(); ++h) floorSum += minimum(h);
    if (available < floorSum) return {};

    // Share out what lies above the minimums in proportion to each house's own share above
    // its minimum, largest remainders first, so the sizes keep their shape.
    std::vector<size_t> sizes(target.size());
    size_t spare = available - floorSum, targetSpare = wanted - floorSum, given = 0;
    std::vector<std::pair<std::uint64_t, size_t>> remainders;
    for (size_t h = 0; h < target.size(); ++h) {
        std::uint64_t share = std::uint64_t(target[h] - minimum(h)) * spare;
        sizes[h] = minimum(h) + size_t(share / targetSpare);
        given += size_t(share / targetSpare);
        remainders.emplace_back(share % targetSpare, h);
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; given < spare; ++i, ++given)
        ++sizes[remainders[i % remainders.size()].second];
    return sizes;
}

LanguageContent ContentBuilder::build(Lang lang, const std::vector<Puzzle>& puzzles) {
    LanguageContent content;
    auto sizes = houseSizes(puzzles.size());
    const auto& info = ContentLanguage::info(lang);
    size_t wanted = std::accumulate(targetSizes().begin(), targetSizes().end(), size_t(0));
    if (sizes.empty()) {
        content.notes.push_back(info.code + ": only " + std::to_string(puzzles.size()) +
                                " puzzles, too few for the smallest houses");
        return content;
    }
    if (puzzles.size() < wanted)
        content.notes.push_back(info.code + ": " + std::to_string(puzzles.size()) + " of " +
                                std::to_string(wanted) +
                                " puzzles wanted; every house filled in proportion");

    // Along the main path longer answers come later: each letter beyond four holds a
    // puzzle back by a few places of the familiarity order, so the first houses are short
    // common words and the long common ones follow soon after.
    size_t mainCount = std::accumulate(sizes.begin(), sizes.begin() + kMainHouses, size_t(0));
    std::vector<std::pair<size_t, size_t>> keyed;  // (key, index)
    for (size_t i = 0; i < mainCount; ++i)
        keyed.emplace_back(i + kLengthDelay * (std::max<size_t>(puzzles[i].letters, 4) - 4), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Puzzle> ordered;
    ordered.reserve(puzzles.size());
    for (const auto& [key, i] : keyed) ordered.push_back(puzzles[i]);
    ordered.insert(ordered.end(), puzzles.begin() + long(mainCount), puzzles.end());

    size_t next = 0;
    int id = 1;
    for (size_t h = 0; h < sizes.size(); ++h) {
        int house = int(h) + 1;
        std::vector<Puzzle> slice(ordered.begin() + long(next),
                                  ordered.begin() + long(next + sizes[h]));
        next += sizes[h];
        // Within a house the order is mixed, so lengths and topics alternate; the seed is
        // the house number, so the files stay the same from build to build.
        SplitMix rng{0x51ED2701ULL + std::uint64_t(house)};
        for (size_t i = slice.size(); i > 1; --i) std::swap(slice[i - 1], slice[rng.next() % i]);
        auto& target = house <= kMainHouses ? content.file1 : content.file2;
        auto& list = target[house];
        for (auto& p : slice) list.push_back({id++, std::move(p.clue), std::move(p.answer)});
    }
    return content;
}

}  // namespace qm::content
