/*
 * Reads the settings file into one JSON object and answers typed lookups from it. Loading goes
 * from defaultPath() through fromFile() to fromJsonText(), and a failure on the way leaves an
 * empty object, so callers get their defaults instead of an error. Types are checked at each
 * lookup, not at load, so a wrong one is logged every time it is asked for.
 */
#include "services/service_settings.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

#include "engine/io/small_file.hpp"
#include "engine/log/log.hpp"

namespace qm {

std::string ServiceSettings::defaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quillmere/settings.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/quillmere/settings.json";
    return {};
}

ServiceSettings ServiceSettings::load() {
    std::string path = defaultPath();
    if (path.empty()) return {};
    return fromFile(path);
}

ServiceSettings ServiceSettings::fromFile(const std::string& path) {
    ServiceSettings none;
    none.origin_ = path;
    std::string why;
    // Separates an absent file, which stays silent, from one that exists but cannot be read, which
    // is logged.
    bool missing = false;
    std::optional<std::string> text = SmallFile::read(path, why, kMaxFileBytes, &missing);
    // No file is the normal case of a fresh install: nothing to say.
    if (missing) return none;
    if (!text) {
        Log::warn("settings: " + path + " cannot be read (" + why + "); using the defaults");
        return none;
    }
    try {
        return fromJsonText(*text, path);
    } catch (const std::bad_alloc&) {
        Log::warn("settings: " + path + " is too big to read; using the defaults");
        return none;
    }
}

ServiceSettings ServiceSettings::fromJsonText(std::string_view text, std::string_view origin) {
    ServiceSettings s;
    s.origin_ = std::string(origin);
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warn("settings: " + s.origin_ + " is not a JSON object; using the defaults");
        return s;
    }
    // Only an object is ever stored here; find() and set() rely on that for access by key.
    s.values_ = std::move(doc);
    return s;
}

// A JSON null counts as absent, so it gives the default without a warning. The pointer leads into
// values_ and must not be kept across a set().
const nlohmann::json* ServiceSettings::find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end() || it->is_null()) return nullptr;
    return &*it;
}

bool ServiceSettings::has(std::string_view key) const {
    return find(key) != nullptr;
}

void ServiceSettings::wrongType(std::string_view key, const char* wanted) const {
    Log::warn("settings: \"" + std::string(key) + "\" in " + origin_ + " is not " + wanted +
              "; using its default");
}

std::string ServiceSettings::getString(std::string_view key, std::string_view def) const {
    const nlohmann::json* v = find(key);
    if (!v) return std::string(def);
    if (!v->is_string()) {
        wrongType(key, "a text");
        return std::string(def);
    }
    return v->get<std::string>();
}

// Returns a copy, so the caller may keep or change it.
nlohmann::json ServiceSettings::getJson(std::string_view key) const {
    const nlohmann::json* v = find(key);
    return v ? *v : nlohmann::json();
}

double ServiceSettings::getDouble(std::string_view key, double def) const {
    const nlohmann::json* v = find(key);
    if (!v) return def;
    if (!v->is_number()) {
        wrongType(key, "a number");
        return def;
    }
    return v->get<double>();
}

int ServiceSettings::getInt(std::string_view key, int def) const {
    const nlohmann::json* v = find(key);
    if (!v) return def;
    if (!v->is_number()) {
        wrongType(key, "a number");
        return def;
    }
    double d = v->get<double>();
    // The range is checked while the value is still a double, because converting one that does not
    // fit an int is undefined. 3000000000 gives the default; 2.9 passes and is cut to 2.
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
        wrongType(key, "a whole number in range");
        return def;
    }
    return static_cast<int>(d);
}

bool ServiceSettings::getBool(std::string_view key, bool def) const {
    const nlohmann::json* v = find(key);
    if (!v) return def;
    // No conversion is made: 1 or "true" in quotes is a wrong type and gives the default.
    if (!v->is_boolean()) {
        wrongType(key, "true or false");
        return def;
    }
    return v->get<bool>();
}

}  // namespace qm
