/*
 * Turns a language's finished content into plain text, either a statistical report with samples or
 * a full listing. The report walks the houses twice: the first pass gathers totals, answer lengths
 * and a flat list of puzzles, the second looks answers up in the frequency list for a table by
 * house. The flat list then feeds the random samples. The same content, frequency list, sample
 * count and seed give the same text.
 */
#include "content_report.hpp"

#include <cstdio>
#include <map>
#include <sstream>

#include "alphabet.hpp"

namespace qm::content {

std::string ContentReport::render(Lang lang, const LanguageContent& content,
                                  const FrequencyList& frequency, size_t samples,
                                  std::uint64_t seed) {
    std::ostringstream out;
    const auto& info = ContentLanguage::info(lang);
    // Points into the content passed in rather than copying puzzles, so the content must stay
    // unchanged until the samples are printed.
    std::vector<std::pair<int, const Question*>> all;
    std::map<size_t, size_t> byLength;
    out << "== " << info.code << " (" << info.file1 << ", " << info.file2 << ")\n";
    out << "houses:";
    size_t total = 0;
    for (const HouseMap* file : {&content.file1, &content.file2})
        for (const auto& [house, list] : *file) {
            out << " " << house << ":" << list.size();
            total += list.size();
            for (const auto& q : list) {
                all.emplace_back(house, &q);
                // Decoded first, so that letters are counted and not UTF-8 bytes.
                ++byLength[Alphabet::decode(q.answer).size()];
            }
        }
    out << "\ntotal: " << total << "\nby length:";
    for (auto [len, n] : byLength) out << " " << len << ":" << n;
    out << "\n";
    for (const auto& note : content.notes) out << "note: " << note << "\n";

    // Familiarity by house. A share is counted only up to the list's own length: a list of
    // 10,000 words says nothing about the 30,000 most common.
    const size_t listed = frequency.size();
    std::vector<size_t> depths;
    // The 10,000 column needs 9,000 words: 9,000 * 10 equals 10,000 * 9, while 8,999 falls short
    // and drops the column.
    for (size_t depth : {size_t(10000), size_t(30000)})
        if (listed * 10 >= depth * 9) depths.push_back(depth);  // a few lines short is whole
    out << "frequency list: " << listed << " words";
    if (listed < 30000) out << " (no share of the 30000 most common: the list is shorter)";
    out << "\nhouse  count  mean-length";
    for (size_t d : depths) out << "  top" << d / 1000 << "k  top" << d / 1000 << "k-stem";
    out << "\n";
    char line[64];
    for (const HouseMap* file : {&content.file1, &content.file2})
        for (const auto& [house, list] : *file) {
            size_t letters = 0;
            // Slot i in both vectors belongs to depths[i], which keeps the figures under the right
            // heading.
            std::vector<size_t> exact(depths.size()), stem(depths.size());
            for (const auto& q : list) {
                auto key = Alphabet::lower(lang, Alphabet::decode(q.answer));
                letters += key.size();
                auto e = frequency.exactRank(key), r = frequency.rank(key);
                for (size_t i = 0; i < depths.size(); ++i) {
                    // The columns are cumulative: an answer ranked 5,000 counts under both depths.
                    // One without a rank counts under neither, yet stays in the divisor.
                    if (e && *e <= depths[i]) ++exact[i];
                    if (r && *r <= depths[i]) ++stem[i];
                }
            }
            // An empty house divides by 1 and so prints zeros instead of dividing zero by zero.
            double n = list.empty() ? 1.0 : double(list.size());
            std::snprintf(line, sizeof line, "%5d  %5zu  %11.2f", house, list.size(),
                          double(letters) / n);
            out << line;
            for (size_t i = 0; i < depths.size(); ++i) {
                std::snprintf(line, sizeof line, "  %5.0f%%  %10.0f%%",
                              100.0 * double(exact[i]) / n, 100.0 * double(stem[i]) / n);
                out << line;
            }
            out << "\n";
        }
    // As many from the first houses, the rest of the main path and the library each: the
    // first houses are few puzzles but every player meets them.
    std::uint64_t state = seed;
    for (auto [first, last] : {std::pair{1, 5}, std::pair{6, 20}, std::pair{21, 26}}) {
        std::vector<std::pair<int, const Question*>> band;
        for (const auto& e : all)
            if (e.first >= first && e.first <= last) band.push_back(e);
        for (size_t i = 0; i < samples && !band.empty(); ++i) {
            // The generator relies on unsigned 64-bit wraparound. Its state runs on from band to
            // band, so changing the sample count also changes what the later bands draw.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // Drawn without putting back: a sample judged twice counts twice.
            size_t pick = (state >> 33) % band.size();
            // The pair is copied out before its slot is overwritten by the last entry; a reference
            // here would print the wrong puzzle.
            auto [house, q] = band[pick];
            band[pick] = band.back();
            band.pop_back();
            out << "  [" << house << "] " << q->answer << " — " << q->question << "\n";
        }
    }
    return out.str();
}

std::string ContentReport::list(const LanguageContent& content) {
    std::ostringstream out;
    for (const HouseMap* file : {&content.file1, &content.file2})
        for (const auto& [house, list] : *file)
            for (const auto& q : list)
                out << house << "\t" << q.answer << " | " << q.question << "\n";
    return out.str();
}

}  // namespace qm::content
