#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Base64 of RFC 4648, original alphabet ("+/") with "=" padding. Bytes travel in std::string.
class Base64 {
  public:
    static std::string encode(std::string_view bytes);

    // Gives nullopt for text that is not valid padded base64. Characters listed in `ignore`
    // (for example " \r\n\t" for files with line breaks) are skipped wherever they appear.
    static std::optional<std::string> decode(std::string_view text, std::string_view ignore = {});
};

}  // namespace qm
