#pragma once
#include <string>

namespace qm::server {

// Everything an operator can set in settings.json (in the data folder or --config FILE).
struct ServerSettings {
    std::string dataDir;
    std::string bind = "127.0.0.1";
    int accountPort = 6087;
    int gamePort = 6088;
    // TLS on both ports when both are named; plain HTTP otherwise.
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // Event loops serving the connections, each on a thread of its own; 0 means one per core
    // the process may run on. Password checks and store writes of the account API run on a
    // few more threads beside them.
    int workerThreads = 0;
    std::size_t maxBodyBytes = 64 * 1024;

    // Daily limits counted per client address and per e-mail address.
    int registrationsPerAddress = 30;
    int registrationsPerEmail = 5;
    int loginsPerAddress = 300;
    int loginsPerEmail = 30;
    int commentsPerAddress = 30;
    int commentsPerEmail = 10;
    // Score saves per uid in any minute.
    int scoreSavesPerMinute = 30;

    // Rows shown above and below the player in a ranking list.
    int rowsAround = 5;
    // Inbox messages and depot articles sent at most, newest first.
    int inboxLimit = 50;
    // Progress versions kept besides the current one.
    int keptVersions = 20;

    // Cost of the argon2id password hash (libsodium's "interactive" level by default).
    unsigned long long passwordOpsLimit = 2;
    std::size_t passwordMemLimit = 64u * 1024 * 1024;

    std::string settingsFile() const;
    std::string storeFile() const;
    std::string logFile() const;

    // Reads the file over the current values; false with a reason when it cannot be used.
    // A missing file is not an error.
    bool loadFile(const std::string& path, std::string& error, bool mustExist);
};

// $XDG_DATA_HOME/quillmere-server, or ~/.local/share/quillmere-server.
std::string defaultDataDir();

}  // namespace qm::server
