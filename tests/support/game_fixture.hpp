#pragma once
#include <memory>

#include "engine/log/log.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "support/offline_server.hpp"

namespace qm::test {

// The engine fixture with the game's outside services replaced by doubles: analytics that
// record what was sent, and remote configuration the test steers. The log starts empty, and the
// game server it would ask refuses at once (OfflineServer) unless the test names one.
class GameFixture : public EngineFixture {
  protected:
    void SetUp() override {
        OfflineServer::install();
        EngineFixture::SetUp();
        Services::reset();
        analytics = &Services::setAnalytics(std::make_unique<RecordingAnalytics>());
        remote = &Services::setRemoteConfig(std::make_unique<FakeRemoteConfig>());
        Log::takeLines();
    }
    void TearDown() override {
        PermData::setContentDirOverride({});
        EngineFixture::TearDown();
        Services::reset();
    }

    RecordingAnalytics* analytics = nullptr;
    FakeRemoteConfig* remote = nullptr;
};

}  // namespace qm::test
