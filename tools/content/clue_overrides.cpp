#include "clue_overrides.hpp"

#include <set>

#include "alphabet.hpp"
#include "source_error.hpp"
#include "source_file.hpp"

namespace qm::content {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

ClueOverrides ClueOverrides::load(const std::string& dir, Lang lang) {
    ClueOverrides o;
    o.lang_ = lang;
    std::string path = dir + "/" + ContentLanguage::info(lang).code + ".txt";
    if (!SourceFile::exists(path)) return o;
    SourceFile file(path);
    file.eachLine([&](std::string_view line, size_t no) {
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) return;
        size_t bar = line.find('|');
        if (bar == std::string_view::npos) file.fail(no, "expected \"ANSWER | Clue\"");
        std::string answer(trim(line.substr(0, bar)));
        std::string clue(trim(line.substr(bar + 1)));
        auto letters = Alphabet::answerLetters(lang, answer);
        if (!letters || clue.empty())
            file.fail(no, "expected \"ANSWER | Clue\" with an answer in the language's letters");
        auto stored = Alphabet::answerText(lang, *letters);
        if (o.clues_.count(stored)) file.fail(no, "\"" + stored + "\" is listed twice");
        o.set(stored, clue == "-" ? std::string() : clue);
    });
    return o;
}

void ClueOverrides::set(const std::string& answer, std::string clue) {
    clues_[answer] = std::move(clue);
}

std::vector<std::string> ClueOverrides::apply(std::vector<Puzzle>& puzzles) const {
    std::set<std::string> matched;
    std::vector<Puzzle> kept;
    kept.reserve(puzzles.size());
    for (auto& p : puzzles) {
        auto it = clues_.find(p.answer);
        if (it == clues_.end()) {
            kept.push_back(std::move(p));
            continue;
        }
        matched.insert(p.answer);
        if (it->second.empty()) continue;
        p.clue = it->second;
        kept.push_back(std::move(p));
    }
    puzzles = std::move(kept);
    std::vector<std::string> unused;
    for (const auto& [answer, clue] : clues_)
        if (!matched.count(answer)) unused.push_back(answer);
    return unused;
}

}  // namespace qm::content
