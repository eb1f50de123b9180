#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "services/remote_config/remote_config_service.hpp"

namespace qm {

// Remote values from a JSON document at a configured address: a file path (or file:// URL) or an
// http(s):// URL. The document is an object of key to number (true/false count as 1/0, numeric
// texts as their number). Without an address there are no remote values: a fetch succeeds with
// none, so the defaults stay. A network fetch sooner than the minimum interval after the last
// one is throttled.
class LocalRemoteConfig : public RemoteConfigService {
  public:
    // A document is a few hundred bytes of numbers; anything near this is not one.
    static constexpr std::size_t kMaxDocumentBytes = 4u * 1024u * 1024u;

    struct Config {
        std::string address;  // empty: no remote values
        double minimumFetchIntervalSeconds = 60.0;
        double httpTimeoutSeconds = 5.0;
        // Monotonic seconds; defaults to the engine's real-time clock.
        std::function<double()> clock;
    };

    explicit LocalRemoteConfig(Config config);
    ~LocalRemoteConfig() override;

    void setDefaults(const std::map<std::string, double>& defaults) override;
    void checkDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) override;
    RemoteFetchInfo info() const override { return info_; }
    void activate(std::function<void(bool changed)> done) override;
    std::optional<double> value(const std::string& key) const override;

    // Parses a document; false (with the reason) when it is not an object of numbers.
    // Entries of other types are left out and counted in `skipped`.
    static bool parseDocument(const std::string& text, std::map<std::string, double>& out,
                              std::string& reason, int& skipped);

  private:
    double now() const;
    void finishFetch(bool ok, const std::string& body, const std::string& failure,
                     std::function<void(RemoteFetchOutcome)> done);
    void fail(RemoteFetchFailureReason reason, std::function<void(RemoteFetchOutcome)> done);
    std::string shownAddress() const;

    Config config_;
    std::map<std::string, double> defaults_;
    std::map<std::string, double> active_;
    std::map<std::string, double> fetched_;
    bool hasFetched_ = false;
    bool fetchPending_ = false;
    bool noAddressNoted_ = false;
    double lastNetworkFetchAt_ = 0.0;
    bool everNetworkFetched_ = false;
    double lastSuccessAt_ = 0.0;
    bool everSucceeded_ = false;
    RemoteFetchInfo info_;
    // Completions check this so none runs after the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
