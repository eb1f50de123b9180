/*
 * Loads handwritten clues for one language and lays them over a finished puzzle list. load
 * collects the language's files and read turns their lines into one shared map from stored answer
 * to clue, where an empty clue means that the answer is dropped. apply then looks up each puzzle's
 * answer in that map, so both sides must spell answers as Alphabet::answerText does.
 */
#include "clue_overrides.hpp"

#include <algorithm>
#include <filesystem>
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
    const std::string code = ContentLanguage::info(lang).code;
    // "<CODE>.txt" and any "<CODE>-<part>.txt" beside it, in name order: a long review can be
    // kept in several files, one per stretch of houses.
    std::vector<std::string> paths;
    if (SourceFile::exists(dir + "/" + code + ".txt")) paths.push_back(dir + "/" + code + ".txt");
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and so no parts.
    std::error_code ec;
    std::vector<std::string> parts;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The part name needs at least one character: for a code "EN", "EN-.txt" has 2 + 5
        // characters and is passed over, while "EN-a.txt" has 8 and is taken.
        if (name.size() > code.size() + 5 && name.compare(0, code.size() + 1, code + "-") == 0 &&
            name.ends_with(".txt"))
            parts.push_back(e.path().string());
    }
    // A folder is listed in no fixed order. As repeated answers are refused, the order does not
    // change the clues, only which line a repeat is reported on.
    std::sort(parts.begin(), parts.end());
    paths.insert(paths.end(), parts.begin(), parts.end());
    for (const auto& path : paths) o.read(path);
    return o;
}

void ClueOverrides::read(const std::string& path) {
    SourceFile file(path);
    file.eachLine([&](std::string_view line, size_t no) {
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) return;
        size_t bar = line.find('|');
        if (bar == std::string_view::npos) file.fail(no, "expected \"ANSWER | Clue\"");
        std::string answer(trim(line.substr(0, bar)));
        // The split is at the first bar, so a clue may itself hold another.
        std::string clue(trim(line.substr(bar + 1)));
        auto letters = Alphabet::answerLetters(lang_, answer);
        if (!letters || clue.empty())
            file.fail(no, "expected \"ANSWER | Clue\" with an answer in the language's letters");
        auto stored = Alphabet::answerText(lang_, *letters);
        // set would overwrite silently, so the check comes first; clues_ is shared by all the
        // parts, which catches a repeat across files too.
        if (clues_.count(stored)) file.fail(no, "\"" + stored + "\" is listed twice");
        set(stored, clue == "-" ? std::string() : clue);
    });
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
        // Noted before the test for an empty clue, so that an answer kept out also counts as
        // matched and is not returned as unused.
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
