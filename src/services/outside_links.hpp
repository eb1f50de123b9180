#pragma once
#include <string>
#include <string_view>

namespace qm {

class ServiceSettings;

// The addresses outside the game that players can open: the privacy and terms pages, the
// licence deed, the store page, the social pages and the contact address. Each is a setting of
// the settings file with a default here, so an install can point them at its own pages.
class OutsideLinks {
  public:
    // The setting's value, or the default of that key (empty for an unknown key).
    static std::string address(const ServiceSettings& settings, std::string_view key);
    static std::string defaultAddress(std::string_view key);

    // Opens the address under `key` in the desktop's browser or mail program. An unset or
    // refused address costs one log line and opens nothing.
    static bool open(const ServiceSettings& settings, std::string_view key);
    static bool open(std::string_view key);

    // Percent-escapes everything but letters, digits and "-._~" (UTF-8 byte by byte), so a
    // blank becomes "%20", never "+".
    static std::string escape(std::string_view text);
    // "mailto:" + address + "?subject=" + subject + "&body=" + body, both escaped.
    static std::string mailto(std::string_view address, std::string_view subject,
                              std::string_view body);
};

}  // namespace qm
