#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.hpp"

namespace qm {

// The consent step of start-up: asks the consent service whether a form is needed, lets it show
// one, and then lets the launch go on (GlobalManager::afterUMP), exactly once, whichever way the
// step ends.
class UMPManager : public Component {
  public:
    const char* typeName() const override { return "UMPManager"; }
    void onDestroy() override;
    ~UMPManager() override;

    // Called by GlobalManager::startUp.
    void startGoogleUMP();
    // The same step under the name start-up code uses.
    void startConsent() { startGoogleUMP(); }
    void OnConsentInfoUpdated(std::optional<std::string> consentError);

    // True once the step has handed over to the controller.
    bool finished() const { return finished_; }

  private:
    void formDone(std::optional<std::string> formError);
    void passOn();

    bool finished_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
