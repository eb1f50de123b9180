#pragma once
#include <functional>
#include <optional>
#include <string>

namespace qm {

// The consent step before ads and remote services start. An error is a text; none means the
// step went through. Every completion is reported exactly once, on the main thread, in a later
// frame.
class ConsentService {
  public:
    using Done = std::function<void(std::optional<std::string> error)>;

    virtual ~ConsentService() = default;

    // Refreshes what the player has agreed to and whether a form must be shown.
    virtual void requestConsentInfoUpdate(Done done) = 0;
    // Shows the consent form when one is required; `done` runs when it is dismissed, or at once
    // when none is needed.
    virtual void loadAndShowConsentFormIfRequired(Done done) = 0;
    // Whether ads may be requested after the form step.
    virtual bool canRequestAds() const = 0;
};

}  // namespace qm
