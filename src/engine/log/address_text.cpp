#include "engine/log/address_text.hpp"

namespace qm {

std::string loggableAddress(std::string_view address) {
    std::string_view rest = address;
    std::string out;
    // "scheme://authority/...": the user information ends at the last "@" of the authority.
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        out = std::string(rest.substr(0, scheme + 3));
        rest.remove_prefix(scheme + 3);
        const size_t authorityEnd = rest.find_first_of("/?#");
        const std::string_view authority = rest.substr(0, authorityEnd);
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
            rest.remove_prefix(at + 1);
    }
    if (const size_t cut = rest.find_first_of("?#"); cut != std::string_view::npos)
        rest = rest.substr(0, cut);
    out += rest;
    return out;
}

}  // namespace qm
