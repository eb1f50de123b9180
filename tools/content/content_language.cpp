/*
 * Keeps one table of languages with their codes and content file names, and scans it for lookups
 * by language or by code. Both lookups go through all(), so a new row is all they need to find a
 * new language.
 */
#include "content_language.hpp"

namespace qm::content {

const std::vector<LanguageInfo>& ContentLanguage::all() {
    static const std::vector<LanguageInfo> languages = {
        {Lang::TR, "TR", "zorvellaData.json", "zorvellaData2.json"},
        {Lang::EN, "EN", "zorvellaDataEN.json", "zorvellaData2EN.json"},
        {Lang::ES, "ES", "zorvellaDataES.json", "zorvellaData2ES.json"},
        {Lang::DE, "DE", "zorvellaDataDE.json", "zorvellaData2DE.json"},
        {Lang::RU, "RU", "zorvellaDataRU.json", "zorvellaData2RU.json"},
        {Lang::DU, "DU", "zorvellaDataDU.json", "zorvellaData2DU.json"},
    };
    return languages;
}

const LanguageInfo& ContentLanguage::info(Lang lang) {
    for (const auto& l : all())
        if (l.lang == lang) return l;
    // A language without a row gets the first one, Turkish, and no error.
    return all().front();
}

std::optional<Lang> ContentLanguage::fromCode(std::string_view code) {
    for (const auto& l : all())
        if (l.code == code) return l.lang;
    // The match is exact, so "en" does not find "EN".
    return std::nullopt;
}

}  // namespace qm::content
