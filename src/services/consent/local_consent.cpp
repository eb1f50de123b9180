/*
 * Answers consent requests through postToMainThread(), so a caller's callback does not run inside
 * its own call. The form step has three outcomes: no form needed, no presenter installed, or the
 * presenter's answer.
 */
#include "services/consent/local_consent.hpp"

#include "services/main_thread.hpp"

namespace qm {

LocalConsent::~LocalConsent() {
    *alive_ = false;
}

void LocalConsent::requestConsentInfoUpdate(Done done) {
    // Destroying the service releases alive_, so expired() turns true and a completion still in
    // the queue is dropped.
    std::weak_ptr<bool> alive = alive_;
    postToMainThread([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(std::nullopt);
    });
}

void LocalConsent::loadAndShowConsentFormIfRequired(Done done) {
    std::weak_ptr<bool> alive = alive_;
    if (!formRequired_) {
        postToMainThread([alive, done = std::move(done)] {
            if (!alive.expired() && done) done(std::nullopt);
        });
        return;
    }
    if (!presenter_) {
        postToMainThread([alive, done = std::move(done)] {
            if (!alive.expired() && done) done(std::string("no consent form is available"));
        });
        return;
    }
    // The presenter may answer at once or frames later; either way the answer reaches the
    // caller once, in a later frame.
    auto once = std::make_shared<Done>(std::move(done));
    presenter_([this, alive, once](std::optional<std::string> error) {
        // The alive check comes before any use of this. An emptied callback means the presenter
        // has already answered, so a second answer is ignored.
        if (alive.expired() || !*once) return;
        Done d = std::move(*once);
        *once = nullptr;
        // Only an answer without an error counts, and canRequestAds() depends on it when a form is
        // required.
        if (!error) formAnswered_ = true;
        postToMainThread([alive, d = std::move(d), error = std::move(error)] {
            if (!alive.expired()) d(error);
        });
    });
}

}  // namespace qm
