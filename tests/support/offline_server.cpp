/*
 * Holds one loopback port bound without listening and writes the settings that send the game to
 * it. The port, the folder and its settings file are function statics, made on first use and
 * shared by the whole process, so install can run before each test. withServer puts the same port
 * into a test's own settings text.
 */
#include "support/offline_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "support/engine/engine_test.hpp"

namespace qm::test {

int OfflineServer::port() {
    // Bound but not listening: a connection is answered with a reset, and no other program
    // can take the port while this process runs.
    static const int held = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) throw std::runtime_error("no socket for the offline port");
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname then reads back which one.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("the offline port cannot be bound");
        // fd stays open: closing it would give the port back to the system.
        return static_cast<int>(ntohs(a.sin_port));
    }();
    return held;
}

std::string OfflineServer::settingsMembers() {
    const std::string p = std::to_string(port());
    return R"("serverHost": "127.0.0.1", "accountPort": )" + p + R"(, "gamePort": )" + p;
}

void OfflineServer::install() {
    static TempDir folder;
    static const bool written = [] {
        std::filesystem::create_directories(folder.path() + "/quillmere");
        std::ofstream(folder.path() + "/quillmere/settings.json")
            << "{" << settingsMembers() << "}";
        return true;
    }();
    (void)written;
    if (!std::getenv("XDG_CONFIG_HOME")) setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
}

std::string OfflineServer::withServer(const std::string& settingsJson) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(settingsJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return settingsJson;
    // One of the three keys is enough to leave the server alone: {"gamePort": 5} gets no host
    // added.
    if (!doc.contains("serverHost") && !doc.contains("accountPort") && !doc.contains("gamePort")) {
        doc["serverHost"] = "127.0.0.1";
        doc["accountPort"] = port();
        doc["gamePort"] = port();
    }
    return doc.dump();
}

}  // namespace qm::test
