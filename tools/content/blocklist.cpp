/*
 * Reads a list of unwanted words into two sets per language and answers lookups in them. load goes
 * through the file line by line and hands its entries to add or, once the function-word heading
 * has been seen, to addFunctionWord. Both store the comparable form, so callers of blocks and
 * isFunctionWord must pass a word already put through Alphabet::comparable for the same language.
 */
#include "blocklist.hpp"

#include <vector>

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {

Blocklist Blocklist::load(const std::string& path) {
    Blocklist b;
    SourceFile file(path);
    bool function = false;
    file.eachLine([&](std::string_view line, size_t no) {
        // The remark goes first and the blanks before it next, so a heading with a remark after it
        // still equals the heading exactly.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty()) return;
        if (line == "[function words]") {
            function = true;
            return;
        }
        size_t space = line.find(' ');
        if (space == std::string_view::npos) file.fail(no, "expected \"CODE word\"");
        std::string code(line.substr(0, space));
        std::vector<Lang> langs;
        if (code == "*") {
            for (const auto& l : ContentLanguage::all()) langs.push_back(l.lang);
        } else if (auto lang = ContentLanguage::fromCode(code)) {
            langs.push_back(*lang);
        } else {
            file.fail(no, "unknown language code \"" + code + "\"");
        }
        std::string_view rest = line.substr(space + 1);
        // Before the heading the whole rest of the line is one entry, spaces included; after it
        // each word is its own.
        if (!function) {
            for (Lang l : langs) b.add(l, std::string(rest));
            return;
        }
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t end = rest.find(' ', pos);
            if (end == std::string_view::npos) end = rest.size();
            // Two spaces in a row give end == pos, and that gap stores nothing.
            if (end > pos)
                for (Lang l : langs) b.addFunctionWord(l, std::string(rest.substr(pos, end - pos)));
            pos = end + 1;
        }
    });
    return b;
}

void Blocklist::add(Lang lang, const std::string& word) {
    words_[lang].insert(Alphabet::comparable(lang, Alphabet::decode(word)));
}

void Blocklist::addFunctionWord(Lang lang, const std::string& word) {
    functionWords_[lang].insert(Alphabet::comparable(lang, Alphabet::decode(word)));
}

bool Blocklist::isFunctionWord(Lang lang, const std::u32string& comparable) const {
    // find works on a const map, where operator[] would not; a language without entries gives
    // false.
    auto it = functionWords_.find(lang);
    return it != functionWords_.end() && it->second.count(comparable) > 0;
}

bool Blocklist::blocks(Lang lang, const std::u32string& comparable) const {
    auto it = words_.find(lang);
    return it != words_.end() && it->second.count(comparable) > 0;
}

}  // namespace qm::content
