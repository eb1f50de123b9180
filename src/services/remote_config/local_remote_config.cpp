/*
 * Fetches a JSON document of numbers over HTTP or from a file and holds the result back until it
 * is activated. fetch() decides in a fixed order: a running request, fresh values, no address,
 * throttling, and only then a real read. These paths, apart from the early answers, meet in
 * finishFetch(), which parses and stores the values in fetched_; activate() copies them to
 * active_, where value() looks before the defaults. Each completion is posted to the main thread
 * and dropped if the service has been destroyed by then.
 */
#include "services/remote_config/local_remote_config.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/io/small_file.hpp"
#include "engine/log/address_text.hpp"
#include "engine/log/log.hpp"
#include "engine/time/scheduler.hpp"
#include "services/main_thread.hpp"

namespace qm {

namespace {

// Only a prefix in lower case counts; any other address is treated as a file path.
bool isUrl(const std::string& a) {
    return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0;
}

// Throttling is measured on now(), whose zero point is arbitrary, so only the seconds left are
// carried over to wall time.
std::chrono::system_clock::time_point wallIn(double seconds) {
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(
               std::chrono::duration<double>(seconds));
}

}  // namespace

// A minimum interval of 0 turns throttling off. The negated test on the timeout catches NaN as
// well as zero and negative values.
LocalRemoteConfig::LocalRemoteConfig(Config config) : config_(std::move(config)) {
    if (config_.minimumFetchIntervalSeconds < 0) config_.minimumFetchIntervalSeconds = 0;
    if (!(config_.httpTimeoutSeconds > 0)) config_.httpTimeoutSeconds = 5.0;
}

LocalRemoteConfig::~LocalRemoteConfig() {
    *alive_ = false;
}

// The three sources need not share a zero point, so the time can jump when an engine comes or
// goes. That is why fetch() checks for a time earlier than the one it stored.
double LocalRemoteConfig::now() const {
    if (config_.clock) return config_.clock();
    if (Engine* e = Engine::current()) return e->scheduler().now(TimeBase::Real);
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string LocalRemoteConfig::shownAddress() const {
    // User information and query may carry credentials of the hosting service.
    return loggableAddress(config_.address);
}

void LocalRemoteConfig::setDefaults(const std::map<std::string, double>& defaults) {
    defaults_ = defaults;
}

void LocalRemoteConfig::checkDependencies(std::function<void(RemoteDependencyStatus)> done) {
    // Nothing outside the game is needed to hold values locally.
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer expires once the service and its alive_ are destroyed; a completion still
    // queued then does nothing, and the caller's done is not run.
    postToMainThread([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(RemoteDependencyStatus::Available);
    });
}

// info_ changes at once while done runs later, so info() already shows the failure in between.
// Fetched and active values are left alone.
void LocalRemoteConfig::fail(RemoteFetchFailureReason reason,
                             std::function<void(RemoteFetchOutcome)> done) {
    info_.lastFetchStatus = RemoteLastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    std::weak_ptr<bool> alive = alive_;
    postToMainThread([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(RemoteFetchOutcome::Faulted);
    });
}

void LocalRemoteConfig::fetch(double cacheExpirySeconds,
                              std::function<void(RemoteFetchOutcome)> done) {
    std::weak_ptr<bool> alive = alive_;
    // One reading serves all the checks below. With a 5 s timeout, a request started at 100 blocks
    // others until 106; after that it no longer counts as running, but a minimum interval of 60
    // still throttles a new one before 160.
    const double t = now();
    // A request lost with its engine never answers; past its own timeout it no longer counts.
    if (fetchPending_ &&
        (t < lastNetworkFetchAt_ || t - lastNetworkFetchAt_ > config_.httpTimeoutSeconds + 1.0))
        fetchPending_ = false;
    if (fetchPending_) {
        // One fetch at a time; the running one reports for both.
        Log::warn("remote config: a fetch is already running; this one is dropped");
        // info_ is not touched here, since it describes the request that is still running.
        postToMainThread([alive, done = std::move(done)] {
            if (!alive.expired() && done) done(RemoteFetchOutcome::Faulted);
        });
        return;
    }
    // Age counts from the last success, so after one at 100 with an expiry of 3600, a call at 200
    // completes without reading anything. An expiry of 0 skips this branch.
    if (everSucceeded_ && cacheExpirySeconds > 0 && t >= lastSuccessAt_ &&
        t - lastSuccessAt_ < cacheExpirySeconds) {
        info_.lastFetchStatus = RemoteLastFetchStatus::Success;
        info_.lastFetchFailureReason = RemoteFetchFailureReason::None;
        postToMainThread([alive, done = std::move(done)] {
            if (!alive.expired() && done) done(RemoteFetchOutcome::Completed);
        });
        return;
    }
    if (config_.address.empty()) {
        if (!noAddressNoted_) {
            Log::info("remote config: no address is set (\"remoteConfigUrl\"); the defaults stay");
            noAddressNoted_ = true;
        }
        // An empty object takes the normal success path, so the next activate() clears values
        // activated earlier. This comes before the throttle check and leaves the network times
        // alone, so a missing address is never throttled.
        finishFetch(true, "{}", "", std::move(done));
        return;
    }
    // A clock that went backwards (a new engine) cannot throttle.
    if (everNetworkFetched_ && t >= lastNetworkFetchAt_ &&
        t - lastNetworkFetchAt_ < config_.minimumFetchIntervalSeconds) {
        // With the last fetch at 100, an interval of 60 and t = 130.4, 29.6 s are left; the log
        // rounds up to 30 so that it does not promise too early a retry.
        const double left = lastNetworkFetchAt_ + config_.minimumFetchIntervalSeconds - t;
        info_.throttledEndTime = wallIn(left);
        Log::warn("remote config: fetch throttled for another " +
                  std::to_string(static_cast<int>(std::ceil(left))) + " s");
        fail(RemoteFetchFailureReason::Throttled, std::move(done));
        return;
    }
    // Recorded before the attempt, so failed fetches and file reads use up the minimum interval
    // too.
    everNetworkFetched_ = true;
    lastNetworkFetchAt_ = t;
    fetchPending_ = true;
    info_.lastFetchStatus = RemoteLastFetchStatus::Pending;
    info_.lastFetchFailureReason = RemoteFetchFailureReason::None;

    if (isUrl(config_.address)) {
        Engine* engine = Engine::current();
        if (!engine) {
            finishFetch(false, "", "no engine to fetch with", std::move(done));
            return;
        }
        engine->http().get(
            config_.address, config_.httpTimeoutSeconds,
            [this, alive, done = std::move(done)](const HttpResponse& r) mutable {
                // Must come before any use of a member: the answer can arrive after the service is
                // destroyed, when the captured this no longer points to anything.
                if (alive.expired()) return;
                finishFetch(r.ok, r.body, r.error, std::move(done));
            },
            kMaxDocumentBytes);
        return;
    }
    std::string path = config_.address;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    std::string why;
    std::optional<std::string> text = SmallFile::read(path, why, kMaxDocumentBytes);
    if (!text) {
        finishFetch(false, "", "the file cannot be read: " + why, std::move(done));
        return;
    }
    finishFetch(true, *text, "", std::move(done));
}

void LocalRemoteConfig::finishFetch(bool ok, const std::string& body, const std::string& failure,
                                    std::function<void(RemoteFetchOutcome)> done) {
    // Cleared before anything else so that every way out, failure included, lets the next fetch
    // start.
    fetchPending_ = false;
    if (!ok) {
        Log::warn("remote config: " + shownAddress() + " could not be fetched (" + failure +
                  "); keeping the current values");
        fail(RemoteFetchFailureReason::Error, std::move(done));
        return;
    }
    // Parsing fills a local map, so a document that fails halfway cannot disturb fetched_.
    std::map<std::string, double> values;
    std::string reason;
    int skipped = 0;
    bool parsed = false;
    try {
        parsed = parseDocument(body, values, reason, skipped);
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    }
    if (!parsed) {
        Log::warn("remote config: the document at " + shownAddress() + " is not usable (" + reason +
                  "); keeping the current values");
        fail(RemoteFetchFailureReason::Error, std::move(done));
        return;
    }
    if (skipped > 0)
        Log::warn("remote config: " + std::to_string(skipped) + " value(s) at " + shownAddress() +
                  " are not numbers and were left out");
    // The whole map is replaced, not merged: a key gone from the new document falls back to its
    // default after activation.
    fetched_ = std::move(values);
    hasFetched_ = true;
    everSucceeded_ = true;
    // Read anew, because the age of the values counts from their arrival, while throttling counts
    // from the start of the request.
    lastSuccessAt_ = now();
    info_.lastFetchStatus = RemoteLastFetchStatus::Success;
    info_.lastFetchFailureReason = RemoteFetchFailureReason::None;
    info_.fetchTime = std::chrono::system_clock::now();
    std::weak_ptr<bool> alive = alive_;
    postToMainThread([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(RemoteFetchOutcome::Completed);
    });
}

// The switch happens at once, so value() gives the new numbers before done runs. Without a fetch
// since the last activation, changed is false.
void LocalRemoteConfig::activate(std::function<void(bool changed)> done) {
    bool changed = false;
    if (hasFetched_) {
        changed = active_ != fetched_;
        active_ = fetched_;
        hasFetched_ = false;
    }
    std::weak_ptr<bool> alive = alive_;
    postToMainThread([alive, changed, done = std::move(done)] {
        if (!alive.expired() && done) done(changed);
    });
}

std::optional<double> LocalRemoteConfig::value(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

// One bad entry does not spoil the document. {"a": true, "b": "2.5", "c": "2.5x", "d": null} gives
// a = 1 and b = 2.5, with skipped at 2. Entries are added to out, which is not cleared first.
bool LocalRemoteConfig::parseDocument(const std::string& text, std::map<std::string, double>& out,
                                      std::string& reason, int& skipped) {
    skipped = 0;
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_boolean()) {
            out[it.key()] = v.get<bool>() ? 1.0 : 0.0;
        } else if (v.is_number()) {
            double d = v.get<double>();
            if (std::isfinite(d))
                out[it.key()] = d;
            else
                ++skipped;
        } else if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            double d = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            // The whole text must be used up, which rejects "12px". from_chars also accepts "inf"
            // and "nan", hence the check for a finite number.
            if (!s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(d))
                out[it.key()] = d;
            else
                ++skipped;
        } else {
            ++skipped;
        }
    }
    return true;
}

}  // namespace qm
