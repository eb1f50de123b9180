#pragma once
#include <string>

namespace qm {

class ServiceSettings;

// Where the game server lives, from the settings file: "serverHost" (a bare host name speaks
// plain HTTP; "https://host" speaks TLS with the certificate checked), "accountPort" and
// "gamePort".
struct ServerAddress {
    std::string scheme = "http";
    std::string host = "127.0.0.1";
    int accountPort = 6087;
    int gamePort = 6088;

    static ServerAddress fromSettings(const ServiceSettings& settings);
    // Reads the settings file.
    static ServerAddress load();

    // The account API, e.g. "http://127.0.0.1:6087/api".
    std::string accountApi() const;
    // The game API, e.g. "http://127.0.0.1:6088/api".
    std::string gameApi() const;
    // The folder of the puzzle files, ending in "/".
    std::string contentFolder() const;
};

}  // namespace qm
