#pragma once
#include <string>

namespace qm::test {

// Tests never reach a game server by chance: a game loaded with the settings the test process
// gives it asks a port of 127.0.0.1 that is held bound and never listens, so every request is
// refused at once, whatever runs on the default ports of the machine.
struct OfflineServer {
    // The port that refuses; held for the life of the test process.
    static int port();
    // The settings keys that point the game there, as JSON members ("serverHost": ..., ...).
    static std::string settingsMembers();
    // Points XDG_CONFIG_HOME at a settings folder of the process with only those keys, unless
    // the test has chosen a settings folder of its own.
    static void install();
    // Adds the members to a settings file's JSON text where it names no server of its own.
    static std::string withServer(const std::string& settingsJson);
};

}  // namespace qm::test
