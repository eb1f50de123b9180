/*
 * Drives the remote configuration through callbacks: initFB asks for the dependency check, its
 * answer leads to fetchIt, and the fetch ends in FetchComplete, which activates the values and
 * refreshes the butterfly counter. The callbacks share alive_, which they test before touching the
 * manager. fetchCompleted says that a fetch has ended, fetchedOK that one has succeeded.
 */
#include "game/fbase_manager.hpp"

#include <ctime>
#include <exception>

#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"
#include "rewards/butterfly_manager.hpp"
#include "services/services.hpp"

namespace qm {

namespace {

std::string timeText(std::chrono::system_clock::time_point tp) {
    std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

const char* statusName(RemoteDependencyStatus s) {
    switch (s) {
        case RemoteDependencyStatus::Available:
            return "Available";
        case RemoteDependencyStatus::Unavailable:
            return "Unavailable";
    }
    // Reached only by a value outside the two cases above.
    return "Unknown";
}

// The butterfly counter shows "bfly_target"; it refreshes once that manager has its text.
template <class B>
void refreshButterflyText(B* butterfly) {
    // The check is made at compile time, so the call is compiled only for a type that has setText;
    // a null pointer, from a lookup that found nothing, is skipped.
    if constexpr (requires { butterfly->setText(); }) {
        if (butterfly) butterfly->setText();
    }
}

}  // namespace

FBaseManager::~FBaseManager() {
    *alive_ = false;
}

// Clears the flag here as well as in the destructor: between the two calls alive_ is still held,
// so the weak pointer alone would not stop a completion.
void FBaseManager::onDestroy() {
    *alive_ = false;
}

void FBaseManager::awake() {
    setDefaultConfigs();
}

void FBaseManager::start() {
    fetchedOK = false;
}

void FBaseManager::setDefaultConfigs() {
    logFailure("setDefaultConfigs: ", [&] {
        std::map<std::string, double> registered;
        // Cleared first so a repeated call leaves no key from an earlier list.
        defaultsBackup.clear();
        for (const RemoteDataManager::Entry& e : RemoteDataManager::defaults()) {
            defaultsBackup[e.key] = e.value;
            registered[e.key] = e.value;
        }
        Services::remoteConfig().setDefaults(registered);
    });
}

void FBaseManager::initFB() {
    fetchCompleted = false;
    logFailure("initFB: ", [&] {
        std::weak_ptr<bool> alive = alive_;
        Services::remoteConfig().checkDependencies([this, alive](RemoteDependencyStatus status) {
            // The manager may be gone by now, so the captured weak pointer is looked at before any
            // member is used.
            if (alive.expired() || !*alive.lock()) return;
            dependenciesChecked(status);
        });
    });
}

void FBaseManager::dependenciesChecked(RemoteDependencyStatus status) {
    if (status != RemoteDependencyStatus::Available) {
        Log::error(std::string("Could not resolve all remote config dependencies: ") +
                   statusName(status));
        // fetchCompleted stays false on this path, because FetchComplete is not reached.
        return;
    }
    fetchIt();
    // No push service runs here yet; OnTokenReceived and OnMessageReceived are registered with
    // it once one does.
}

void FBaseManager::remoteInit() {
    // Only a successful fetch closes this gate, so a call after a cancelled or failed one starts
    // again.
    if (fetchedOK) {
        Log::debug("***ALREADY FETCHED!");
        return;
    }
    initFB();
}

void FBaseManager::fetchIt() {
    std::weak_ptr<bool> alive = alive_;
    // Always fresh values: a cache expiry of zero.
    Services::remoteConfig().fetch(0.0, [this, alive](RemoteFetchOutcome outcome) {
        if (alive.expired() || !*alive.lock()) return;
        FetchComplete(outcome);
    });
}

void FBaseManager::FetchComplete(RemoteFetchOutcome fetchTask) {
    logFailure("FetchComplete: ", [&] {
        switch (fetchTask) {
            case RemoteFetchOutcome::Cancelled:
                Log::debug("Fetch canceled.");
                break;
            case RemoteFetchOutcome::Faulted:
                Log::debug("Fetch encountered an error.");
                break;
            case RemoteFetchOutcome::Completed:
                Log::debug("Fetch completed successfully!");
                fetchedOK = true;
                break;
        }
        RemoteConfigService& service = Services::remoteConfig();
        const RemoteFetchInfo info = service.info();
        // The outcome above describes the finished request; activation depends on this separate
        // status from the service.
        switch (info.lastFetchStatus) {
            case RemoteLastFetchStatus::Pending:
                Log::debug("Latest Fetch call still pending.");
                break;
            case RemoteLastFetchStatus::Failure:
                if (info.lastFetchFailureReason == RemoteFetchFailureReason::Throttled)
                    Log::debug("Fetch throttled until " + timeText(info.throttledEndTime));
                else if (info.lastFetchFailureReason == RemoteFetchFailureReason::Error)
                    Log::debug("Fetch failed for unknown reason");
                break;
            case RemoteLastFetchStatus::Success:
                service.activate(nullptr);
                Log::debug(" Last Fetch Date: " + timeText(info.fetchTime));
                Log::debug("Remote data loaded and ready.");
                // Comes after activate because the counter shows a remote value.
                if (GlobalManager* gm = GlobalManager::instance)
                    refreshButterflyText(gm->find<ButterflyManager>());
                break;
        }
    });
    // Set for cancelled and faulted fetches too; fetchedOK tells them apart from success.
    fetchCompleted = true;
}

void FBaseManager::OnTokenReceived(const std::string&, const std::string&) {}

void FBaseManager::OnMessageReceived(const std::string&, const std::string&) {}

}  // namespace qm
