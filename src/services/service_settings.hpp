#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qm {

// The player's settings file, $XDG_CONFIG_HOME/quillmere/settings.json (~/.config when the
// variable is unset): outside addresses and identifiers that differ between installs. Every value
// is optional; a missing file means every default. Keys:
//   "remoteConfigUrl"                      remote values document: a file path, file:// or
//                                          http(s):// URL; absent: the defaults stay
//   "remoteConfigMinFetchIntervalSeconds"  network fetches closer together are throttled (60)
//   "consentRequired"                      true: the consent step asks for the form (false)
//   "reminderTimers"                       false: gift reminders end with the game (true)
//   "systemctlProgram"                     what sets the session's timers ("systemctl")
// and, for the features that talk to them: "serverHost", "gamePort", "contentHost",
// the pages players open ("storePageUrl", "privacyPageUrl", "termsPageUrl", "licencePageUrl",
// "facebookPageUrl", "instagramPageUrl", "twitterPageUrl", "contactAddress"; defaults in
// OutsideLinks), the web share pages ("shareWhatsAppUrl", "shareTelegramUrl", "shareXUrl",
// "shareEmailUrl", "{text}" standing for the text), "otherGames" (a list of {"name", "url"}),
// "sponsorPageUrl", and the attribution identifiers ("attributionAppToken",
// "attributionTokens"). Unknown keys are kept, so each feature reads its own through the same
// object.
class ServiceSettings {
  public:
    // A settings file is a few lines; a bigger one, or one that is not a regular file (a FIFO
    // would block the start), is refused with a log line.
    static constexpr std::size_t kMaxFileBytes = 1024u * 1024u;

    ServiceSettings() = default;

    // The settings file's usual place, or empty when neither XDG_CONFIG_HOME nor HOME is set.
    static std::string defaultPath();
    // Reads the file at defaultPath().
    static ServiceSettings load();
    // A missing file is silent; an unreadable, oversized or malformed one, or one that is not a
    // regular file, costs one log line. Either way
    // the result holds the defaults.
    static ServiceSettings fromFile(const std::string& path);
    // For tests and for `--settings`-like overrides: the same rules on a text.
    static ServiceSettings fromJsonText(std::string_view text,
                                        std::string_view origin = "settings");

    // The value under `key` when it has the asked type; otherwise `def` (a wrong type is logged).
    std::string getString(std::string_view key, std::string_view def = {}) const;
    int getInt(std::string_view key, int def = 0) const;
    double getDouble(std::string_view key, double def = 0.0) const;
    bool getBool(std::string_view key, bool def = false) const;
    bool has(std::string_view key) const;
    // The value under `key` as it is (null when absent), for lists and objects.
    nlohmann::json getJson(std::string_view key) const;

    // Adds or replaces a value (tests, command-line overrides).
    void set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

    std::string remoteConfigUrl() const { return getString("remoteConfigUrl"); }
    double remoteConfigMinFetchIntervalSeconds() const {
        return getDouble("remoteConfigMinFetchIntervalSeconds", 60.0);
    }
    bool consentRequired() const { return getBool("consentRequired", false); }

  private:
    const nlohmann::json* find(std::string_view key) const;
    void wrongType(std::string_view key, const char* wanted) const;

    nlohmann::json values_ = nlohmann::json::object();
    std::string origin_ = "settings";
};

}  // namespace qm
