#include "content_report.hpp"

#include <map>
#include <sstream>

#include "alphabet.hpp"

namespace qm::content {

std::string ContentReport::render(Lang lang, const LanguageContent& content, size_t samples,
                                  std::uint64_t seed) {
    std::ostringstream out;
    const auto& info = ContentLanguage::info(lang);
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
                ++byLength[Alphabet::decode(q.answer).size()];
            }
        }
    out << "\ntotal: " << total << "\nby length:";
    for (auto [len, n] : byLength) out << " " << len << ":" << n;
    out << "\n";
    for (const auto& note : content.notes) out << "note: " << note << "\n";
    std::uint64_t state = seed;
    for (size_t i = 0; i < samples && !all.empty(); ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        auto [house, q] = all[(state >> 33) % all.size()];
        out << "  [" << house << "] " << q->answer << " — " << q->question << "\n";
    }
    return out.str();
}

}  // namespace qm::content
