#pragma once
#include <optional>
#include <string>

#include "services/consent/consent_service.hpp"

namespace qm {

// A consent service that tests steer: an update error, a form error, or a form that stays open
// until the test closes it with finishForm().
class FakeConsent : public ConsentService {
  public:
    std::optional<std::string> updateError;
    std::optional<std::string> formError;
    bool holdForm = false;
    bool adsAllowed = true;

    int updateRequests = 0;
    int formRequests = 0;

    void requestConsentInfoUpdate(Done done) override;
    void loadAndShowConsentFormIfRequired(Done done) override;
    bool canRequestAds() const override { return adsAllowed; }

    // Closes a held form; its completion arrives in the next frame.
    void finishForm();
    bool formOpen() const { return static_cast<bool>(heldDone_); }

  private:
    Done heldDone_;
};

}  // namespace qm
