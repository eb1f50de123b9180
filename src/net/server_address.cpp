/*
 * Builds the server's base addresses from the settings. Host and ports are checked once in
 * fromSettings(), which puts a default in place of a bad value and logs a warning; the other
 * methods only join the parts.
 */
#include "net/server_address.hpp"

#include "engine/log/log.hpp"
#include "services/service_settings.hpp"

namespace qm {

ServerAddress ServerAddress::fromSettings(const ServiceSettings& settings) {
    ServerAddress a;
    std::string host = settings.getString("serverHost", "127.0.0.1");
    for (const char* prefix : {"https://", "http://"}) {
        const std::string p = prefix;
        if (host.rfind(p, 0) == 0) {
            a.scheme = p.substr(0, p.size() - 3);
            host = host.substr(p.size());
        }
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    // A host holding a path, a port or blanks would send requests somewhere else than asked.
    if (host.empty() || host.find_first_of("/?#@: \t\r\n") != std::string::npos) {
        Log::warn("settings: \"serverHost\" is not a host name; using 127.0.0.1");
        host = "127.0.0.1";
    }
    a.host = host;
    auto port = [&](const char* key, int def) {
        int v = settings.getInt(key, def);
        // Each port falls back by itself: a gamePort of 70000 becomes 6088 while accountPort keeps
        // its setting.
        if (v < 1 || v > 65535) {
            Log::warn(std::string("settings: \"") + key + "\" is not a port; using " +
                      std::to_string(def));
            return def;
        }
        return v;
    };
    a.accountPort = port("accountPort", 6087);
    a.gamePort = port("gamePort", 6088);
    return a;
}

ServerAddress ServerAddress::load() {
    return fromSettings(ServiceSettings::load());
}

std::string ServerAddress::accountApi() const {
    return scheme + "://" + host + ":" + std::to_string(accountPort) + "/api";
}

std::string ServerAddress::gameApi() const {
    return scheme + "://" + host + ":" + std::to_string(gamePort) + "/api";
}

std::string ServerAddress::contentFolder() const {
    return scheme + "://" + host + ":" + std::to_string(accountPort) + "/zvane/";
}

}  // namespace qm
