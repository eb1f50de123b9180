#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/consent/consent_service.hpp"

namespace qm {

// Consent on this machine: by default no form is required, so the step ends at once. When the
// settings require one, the form is shown through the presenter that the consent screen installs;
// without a presenter the step ends with an error instead of waiting forever.
class LocalConsent : public ConsentService {
  public:
    // Shows the form and calls `finished` (with an error or none) when the player is done.
    using FormPresenter = std::function<void(Done finished)>;

    explicit LocalConsent(bool formRequired = false) : formRequired_(formRequired) {}
    ~LocalConsent() override;

    void requestConsentInfoUpdate(Done done) override;
    void loadAndShowConsentFormIfRequired(Done done) override;
    bool canRequestAds() const override { return !formRequired_ || formAnswered_; }

    void setFormPresenter(FormPresenter presenter) { presenter_ = std::move(presenter); }
    bool formRequired() const { return formRequired_; }

  private:
    bool formRequired_ = false;
    bool formAnswered_ = false;
    FormPresenter presenter_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
