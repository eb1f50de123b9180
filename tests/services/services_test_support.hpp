#pragma once
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "game/global_manager.hpp"
#include "services/register_services_components.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"

namespace qm::test {

// A headless engine with fresh services and a log that tests can search.
class ServicesFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerServicesComponents();
        Services::reset();
        Log::takeLines();
    }
    void TearDown() override {
        Services::reset();
        EngineFixture::TearDown();
        GlobalManager::instance = nullptr;
    }

    // Frames of 1/60 s: completions posted to the main thread arrive in the next one.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) advance(1.0 / 60.0);
    }

    // Every log line since the last call is added to log_.
    const std::vector<std::string>& pullLog() {
        for (std::string& l : Log::takeLines()) log_.push_back(std::move(l));
        return log_;
    }
    int logCount(const std::string& part) {
        int n = 0;
        for (const std::string& l : pullLog())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    bool logHas(const std::string& part) { return logCount(part) > 0; }

    std::vector<std::string> log_;
};

}  // namespace qm::test
