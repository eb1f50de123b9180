/*
 * Ties each language to its short code and its two content files. Callers get references into one
 * shared constant table, so there is nothing to free.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.hpp"

namespace qm::content {

using Lang = qm::Lang;

struct LanguageInfo {
    Lang lang;
    std::string code;   // "TR", "EN", ...
    std::string file1;  // houses 1 to 20
    std::string file2;  // library houses 21 to 26
};

class ContentLanguage {
  public:
    static const std::vector<LanguageInfo>& all();
    static const LanguageInfo& info(Lang lang);
    static std::optional<Lang> fromCode(std::string_view code);
};

}  // namespace qm::content
