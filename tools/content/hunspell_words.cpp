/*
 * Reads the words of a spelling dictionary into two sets, one for entries starting in lower case
 * and one for capitalised entries. load checks the declared count on the first line, cuts each
 * later line down to its word and passes it to add. Lookups expect keys already in the
 * Alphabet::comparable form.
 */
#include "hunspell_words.hpp"

#include <charconv>

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {

HunspellWords HunspellWords::load(const std::string& path, Lang lang) {
    HunspellWords h;
    h.lang_ = lang;
    SourceFile file(path);
    long declared = 0;
    size_t lines = 0;
    file.eachLine([&](std::string_view line, size_t no) {
        if (no == 1) {
            std::string_view first = line.substr(0, line.find_first_of(" \t"));
            auto [p, ec] = std::from_chars(first.data(), first.data() + first.size(), declared);
            if (ec != std::errc() || declared <= 0)
                file.fail(no, "expected the word count on the first line");
            return;
        }
        size_t end = 0;
        // The word ends at the first plain slash, tab or space. A backslash as the last character
        // pushes end one past the line, which substr clips.
        while (end < line.size() && line[end] != '/' && line[end] != '\t' && line[end] != ' ') {
            if (line[end] == '\\') ++end;  // an escaped slash belongs to the word
            ++end;
        }
        if (end == 0) return;
        // Counted even if add drops the word, because the check below compares lines: 1000
        // declared needs at least 900.
        ++lines;
        h.add(std::string(line.substr(0, end)));
    });
    // The count is a hint for the loader, but a file with far fewer lines has been cut short.
    if (lines < size_t(declared) * 9 / 10)
        file.fail(lines + 1, "truncated: " + std::to_string(declared) + " words declared, " +
                                 std::to_string(lines) + " found");
    return h;
}

void HunspellWords::add(const std::string& word) {
    auto u = Alphabet::decode(word);
    if (u.empty()) return;
    // Tested on the raw word, before the key is made, since comparable folds case.
    bool capital = Alphabet::lower(lang_, u[0]) != u[0];
    auto key = Alphabet::comparable(lang_, u);
    (capital ? capital_ : lower_).insert(key);
}

bool HunspellWords::knows(const std::u32string& c) const {
    return lower_.count(c) > 0 || capital_.count(c) > 0;
}

bool HunspellWords::knowsLowercase(const std::u32string& c) const {
    return lower_.count(c) > 0;
}

}  // namespace qm::content
