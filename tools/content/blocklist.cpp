#include "blocklist.hpp"

#include "alphabet.hpp"
#include "source_file.hpp"

namespace qm::content {

Blocklist Blocklist::load(const std::string& path) {
    Blocklist b;
    SourceFile file(path);
    file.eachLine([&](std::string_view line, size_t no) {
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty()) return;
        size_t space = line.find(' ');
        if (space == std::string_view::npos) file.fail(no, "expected \"CODE word\"");
        std::string code(line.substr(0, space));
        std::string word(line.substr(space + 1));
        if (code == "*") {
            for (const auto& l : ContentLanguage::all()) b.add(l.lang, word);
        } else if (auto lang = ContentLanguage::fromCode(code)) {
            b.add(*lang, word);
        } else {
            file.fail(no, "unknown language code \"" + code + "\"");
        }
    });
    return b;
}

void Blocklist::add(Lang lang, const std::string& word) {
    words_[lang].insert(Alphabet::comparable(lang, Alphabet::decode(word)));
}

bool Blocklist::blocks(Lang lang, const std::u32string& comparable) const {
    auto it = words_.find(lang);
    return it != words_.end() && it->second.count(comparable) > 0;
}

}  // namespace qm::content
