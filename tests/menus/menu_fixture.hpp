#pragma once
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/device/device.hpp"
#include "hints/hints_fixture.hpp"
#include "services/service_settings.hpp"

namespace qm::test {

// The real main scene with a settings file of the test's own in a private config folder, and
// an address opener that opens nothing but remembers the address.
class MenuTest : public HintsTest {
  protected:
    void SetUp() override {
        HintsTest::SetUp();
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        writeSettings("{}");
        Device::setUrlOpener("true");
        Device::setClipboardText("");
    }
    void TearDown() override {
        if (oldConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        Device::setUrlOpener("");
        HintsTest::TearDown();
    }
    // A file that names no server of its own gets the one that refuses.
    void writeSettings(const std::string& json) {
        std::string dir = config_.path() + "/quillmere";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/settings.json") << OfflineServer::withServer(json);
    }
    bool onMainMenu() {
        return active("@mainmenuAreaCanvas") && !active("@letterAreaCanvas") &&
               !active("@menuAreaCanvas");
    }
    void backKey() {
        engine().keys().pressBack();
        settle();
    }
    // Waits for a scene load the game started.
    void untilScene(const std::string& name) {
        for (int i = 0; i < 20 && engine().scenes().activeName() != name; ++i) advance(0.1);
        ASSERT_EQ(engine().scenes().activeName(), name);
        advance(4.1);
        gm = GlobalManager::instance;
    }

  private:
    TempDir config_;
    std::optional<std::string> oldConfig_;
};

}  // namespace qm::test
