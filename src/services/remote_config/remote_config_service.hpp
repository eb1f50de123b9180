#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qm {

// Whether the service can run at all.
enum class RemoteDependencyStatus { Available, Unavailable };

// How one fetch task ended.
enum class RemoteFetchOutcome { Completed, Faulted, Cancelled };

// What the service says about its latest fetch.
enum class RemoteLastFetchStatus { Success, Failure, Pending };
enum class RemoteFetchFailureReason { None, Throttled, Error, Other };

struct RemoteFetchInfo {
    RemoteLastFetchStatus lastFetchStatus = RemoteLastFetchStatus::Pending;
    RemoteFetchFailureReason lastFetchFailureReason = RemoteFetchFailureReason::None;
    // Network fetches are refused until this moment (meaningful when throttled).
    std::chrono::system_clock::time_point throttledEndTime{};
    // When values last arrived from the configured address.
    std::chrono::system_clock::time_point fetchTime{};
};

// Numeric values by key with local defaults: a fetch brings values from outside, and they count
// only once activated. Every completion runs on the main thread in a later frame, never inside
// the call that asked for it.
class RemoteConfigService {
  public:
    virtual ~RemoteConfigService() = default;

    // Replaces the local defaults.
    virtual void setDefaults(const std::map<std::string, double>& defaults) = 0;

    virtual void checkDependencies(std::function<void(RemoteDependencyStatus)> done) = 0;

    // Values younger than `cacheExpirySeconds` are served from the last fetch without asking
    // again; 0 always asks. The fetched values wait for activate().
    virtual void fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) = 0;

    virtual RemoteFetchInfo info() const = 0;

    // Makes the last fetched values the current ones; `done` says whether anything changed.
    virtual void activate(std::function<void(bool changed)> done) = 0;

    // The current value: activated, else the default, else none.
    virtual std::optional<double> value(const std::string& key) const = 0;
};

}  // namespace qm
