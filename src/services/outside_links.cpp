/*
 * Finds the address stored under a key and hands it to the desktop. address asks the settings,
 * with the table's entry as the fallback, and open stops at an empty result before Device::openUrl
 * is reached. escape and mailto are separate helpers for building a link; open passes its address
 * on unescaped.
 */
#include "services/outside_links.hpp"

#include <utility>

#include "engine/device/device.hpp"
#include "engine/log/log.hpp"
#include "services/service_settings.hpp"

namespace qm {

namespace {

// The pages an install opens unless its settings file says otherwise.
constexpr std::pair<const char*, const char*> kDefaults[] = {
    {"privacyPageUrl", "https://quillmere.example/privacy"},
    {"termsPageUrl", "https://quillmere.example/terms"},
    {"licencePageUrl", "https://creativecommons.org/licenses/by/3.0/deed.en"},
    {"storePageUrl", "https://quillmere.example/store"},
    {"facebookPageUrl", "https://www.facebook.com/quillmere"},
    {"instagramPageUrl", "https://www.instagram.com/quillmere"},
    {"twitterPageUrl", ""},
    {"contactAddress", "help@quillmere.example"},
};

}  // namespace

std::string OutsideLinks::defaultAddress(std::string_view key) {
    // An unknown key and a key with an empty default give the same result, and open treats both as
    // not set.
    for (const auto& [k, v] : kDefaults)
        if (key == k) return v;
    return {};
}

std::string OutsideLinks::address(const ServiceSettings& settings, std::string_view key) {
    return settings.getString(key, defaultAddress(key));
}

bool OutsideLinks::open(const ServiceSettings& settings, std::string_view key) {
    std::string url = address(settings, key);
    if (url.empty()) {
        Log::info("no address is set for \"" + std::string(key) + "\"; nothing to open");
        return false;
    }
    if (!Device::openUrl(url)) {
        Log::warn("the address of \"" + std::string(key) + "\" cannot be opened");
        return false;
    }
    return true;
}

bool OutsideLinks::open(std::string_view key) {
    return open(ServiceSettings::load(), key);
}

std::string OutsideLinks::escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // In the worst case each byte becomes three characters, so the string never has to grow in the
    // loop.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Must be unsigned: a negative char would make c >> 4 negative and index before the start
        // of the table.
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // High half first: the two UTF-8 bytes C3 A9 become "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string OutsideLinks::mailto(std::string_view address, std::string_view subject,
                                 std::string_view body) {
    // The address goes in as it stands. In the subject and body an '&' becomes "%26", so it cannot
    // begin another field.
    return "mailto:" + std::string(address) + "?subject=" + escape(subject) +
           "&body=" + escape(body);
}

}  // namespace qm
