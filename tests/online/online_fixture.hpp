#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "menus/menu_fixture.hpp"
#include "net/network_manager.hpp"
#include "server/server_process.hpp"

namespace qm::test {

// The real main scene pointed, through its settings file, at the real quillmere-server started
// once per suite on free ports with the shipped content published.
class OnlineTest : public MenuTest {
  protected:
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        ASSERT_EQ(server_->command({"content", "publish", shippedContentDir()}).exitCode, 0);
        ASSERT_TRUE(server_->start());
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static std::string shippedContentDir() {
        return (std::filesystem::path(QM_BINARY_DIR) / "assets" / "content").string();
    }

    void pointAt(int accountPort, int gamePort) {
        writeSettings(R"({"serverHost": "127.0.0.1", "accountPort": )" +
                      std::to_string(accountPort) + R"(, "gamePort": )" + std::to_string(gamePort) +
                      "}");
    }
    void pointAtServer() { pointAt(server_->accountPort(), server_->gamePort()); }
    NetworkManager* net() { return gm ? gm->find<NetworkManager>() : nullptr; }
    // The operator sets a tuning value; the server reads the change on a start call that finds
    // its store free, so ask until one has, and the game's call cannot race its own score save
    // for it.
    static bool serverServes(const std::string& key, int value) {
        if (server_->command({"config", "set", key, std::to_string(value)}).exitCode != 0)
            return false;
        const std::string wanted = "\"" + key + "\":" + std::to_string(value);
        for (int i = 0; i < 100; ++i)
            if (server_->get(false, "/api/basic/start/get").body.find(wanted) != std::string::npos)
                return true;
        return false;
    }

    static ServerProcess* server_;
};

}  // namespace qm::test
