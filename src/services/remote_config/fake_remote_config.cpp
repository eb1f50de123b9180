/*
 * Stands in for a remote service by moving values through three maps: a completed fetch copies
 * remoteValues to fetched_, activate() copies that to active_, and value() looks there before the
 * defaults.
 */
#include "services/remote_config/fake_remote_config.hpp"

#include <stdexcept>

#include "services/main_thread.hpp"

namespace qm {

void FakeRemoteConfig::checkDependencies(std::function<void(RemoteDependencyStatus)> done) {
    ++dependencyChecks;
    // The status is copied at the call, so steering it afterwards does not change this answer.
    postToMainThread([status = dependencyStatus, done = std::move(done)] {
        if (done) done(status);
    });
}

void FakeRemoteConfig::fetch(double cacheExpirySeconds,
                             std::function<void(RemoteFetchOutcome)> done) {
    ++fetches;
    lastCacheExpiry = cacheExpirySeconds;
    info_.lastFetchStatus = RemoteLastFetchStatus::Pending;
    // Outcome, info and values are read when the task runs, so a test can still set them after
    // calling fetch().
    postToMainThread([this, done = std::move(done)] {
        info_ = infoAfterFetch;
        if (fetchOutcome == RemoteFetchOutcome::Completed) fetched_ = remoteValues;
        if (done) done(fetchOutcome);
    });
}

void FakeRemoteConfig::activate(std::function<void(bool changed)> done) {
    ++activations;
    // Compared before the copy, which would make both maps equal.
    bool changed = active_ != fetched_;
    active_ = fetched_;
    postToMainThread([changed, done = std::move(done)] {
        if (done) done(changed);
    });
}

std::optional<double> FakeRemoteConfig::value(const std::string& key) const {
    if (broken) throw std::runtime_error("remote config double: " + key);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return std::nullopt;
}

}  // namespace qm
