#pragma once
#include "services/social/social_service.hpp"

namespace qm {

// Keeps the social app events with the game's own analytics: the activation becomes an
// "app_activation" event and every app event "social_" + its name.
class LocalSocial : public SocialService {
  public:
    static constexpr const char* kActivationEvent = "app_activation";

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> done) override;
    void activateApp() override;
    void logAppEvent(const std::string& name, const AnalyticsParams& params) override;

  private:
    bool initialized_ = false;
};

}  // namespace qm
