#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "services/remote_config/remote_config_service.hpp"

namespace qm {

// A remote configuration service that tests steer: what the dependency check says, how the next
// fetch ends and what it brings, and what the service then reports. Completions arrive in a
// later frame like the real ones; calls are counted.
class FakeRemoteConfig : public RemoteConfigService {
  public:
    // --- steering ---
    RemoteDependencyStatus dependencyStatus = RemoteDependencyStatus::Available;
    RemoteFetchOutcome fetchOutcome = RemoteFetchOutcome::Completed;
    // What info() reports after the fetch finished.
    RemoteFetchInfo infoAfterFetch{
        RemoteLastFetchStatus::Success, RemoteFetchFailureReason::None, {}, {}};
    // Values the next completed fetch brings (activated by activate()).
    std::map<std::string, double> remoteValues;
    // value() throws for every key, as a broken service would.
    bool broken = false;

    // --- what happened ---
    std::map<std::string, double> defaults;
    int dependencyChecks = 0;
    int fetches = 0;
    double lastCacheExpiry = -1;
    int activations = 0;

    void setDefaults(const std::map<std::string, double>& d) override { defaults = d; }
    void checkDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) override;
    RemoteFetchInfo info() const override { return info_; }
    void activate(std::function<void(bool changed)> done) override;
    std::optional<double> value(const std::string& key) const override;

  private:
    RemoteFetchInfo info_;
    std::map<std::string, double> fetched_;
    std::map<std::string, double> active_;
};

}  // namespace qm
