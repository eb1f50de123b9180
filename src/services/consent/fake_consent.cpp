/*
 * Counts each request and posts its completion to the main thread, or holds the form's completion
 * until finishForm().
 */
#include "services/consent/fake_consent.hpp"

#include "services/main_thread.hpp"

namespace qm {

void FakeConsent::requestConsentInfoUpdate(Done done) {
    ++updateRequests;
    postToMainThread([error = updateError, done = std::move(done)] {
        if (done) done(error);
    });
}

void FakeConsent::loadAndShowConsentFormIfRequired(Done done) {
    ++formRequests;
    if (holdForm) {
        heldDone_ = std::move(done);
        return;
    }
    postToMainThread([error = formError, done = std::move(done)] {
        if (done) done(error);
    });
}

void FakeConsent::finishForm() {
    if (!heldDone_) return;
    Done d = std::move(heldDone_);
    heldDone_ = nullptr;
    // formError is read at closing time, so a test can still set it while the form is open.
    postToMainThread([error = formError, d = std::move(d)] { d(error); });
}

}  // namespace qm
