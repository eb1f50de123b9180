#include "content_builder.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>

#include "alphabet.hpp"
#include "clue_rules.hpp"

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

std::vector<Puzzle> ContentBuilder::select(Lang lang, const std::vector<Candidate>& candidates,
                                           const HunspellWords& spelling,
                                           const Blocklist& blocklist) {
    std::map<std::string, Puzzle> byAnswer;
    for (const auto& c : candidates) {
        auto letters = Alphabet::answerLetters(lang, c.word);
        if (!letters || letters->size() < 4 || letters->size() > 7) continue;
        auto key = Alphabet::comparable(lang, Alphabet::decode(c.word));
        bool known = lang == Lang::DE ? spelling.knows(key) : spelling.knowsLowercase(key);
        if (!known || blocklist.blocks(lang, key) || blocklist.blocks(lang, *letters) ||
            blocklist.isFunctionWord(lang, key))
            continue;

        std::optional<std::string> clue;
        for (const auto& d : c.definitions)
            if ((clue = ClueRules::definitionClue(lang, *letters, d, blocklist))) break;
        if (!clue) clue = ClueRules::synonymClue(lang, *letters, c.synonymSets, blocklist);
        if (!clue) continue;

        Puzzle p{Alphabet::answerText(lang, *letters), *clue, c.familiarity, letters->size()};
        auto [it, inserted] = byAnswer.emplace(p.answer, p);
        if (!inserted && p.familiarity > it->second.familiarity) it->second = p;
    }
    std::vector<Puzzle> out;
    out.reserve(byAnswer.size());
    for (auto& [answer, p] : byAnswer) out.push_back(std::move(p));
    std::stable_sort(out.begin(), out.end(), [](const Puzzle& a, const Puzzle& b) {
        return a.familiarity > b.familiarity;  // ties keep the answers' alphabetical order
    });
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

    size_t next = 0;
    int id = 1;
    for (size_t h = 0; h < sizes.size(); ++h) {
        int house = int(h) + 1;
        std::vector<Puzzle> slice(puzzles.begin() + long(next),
                                  puzzles.begin() + long(next + sizes[h]));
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
