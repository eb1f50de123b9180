#include "engine/base64/base64.hpp"

#include <sodium.h>

namespace qm {
namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::string Base64::encode(std::string_view bytes) {
    if (!sodiumReady()) return {};
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(out.size() - 1);  // the encoder writes a terminating NUL
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text, std::string_view ignore) {
    if (!sodiumReady()) return std::nullopt;
    // libsodium reads the ignore set as a C string, so it must end in NUL.
    std::string ignoreSet(ignore);
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), ignoreSet.empty() ? nullptr : ignoreSet.c_str(), &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    // Stopping early means a character outside the alphabet: the whole text must be base64.
    if (end != text.data() + text.size()) return std::nullopt;
    out.resize(len);
    return out;
}

}  // namespace qm
