/*
 * Plays back prepared results through the ad network interface and records what was asked of it.
 * Each format has its own queue of load results, and a shown full-screen ad stays open until
 * `finish` closes it. Reports reach the listener inside the call that causes them.
 */
#include "services/ads/scripted_ad_network.hpp"

namespace qm {

void ScriptedAdNetwork::initialize() {
    initialized_ = true;
    if (listener_) listener_->onInitialized();
}

void ScriptedAdNetwork::scriptLoads(AdFormat format, std::vector<bool> results) {
    for (bool r : results) script_[index(format)].push_back(r);
}

void ScriptedAdNetwork::load(AdFormat format, const std::string& unitId) {
    loadCalls.push_back(std::string(adFormatName(format)) + " " + unitId);
    auto& q = script_[index(format)];
    bool ok = true;
    if (!q.empty()) {
        ok = q.front();
        q.pop_front();
    }
    ready_[index(format)] = ok;
    if (!listener_) return;
    if (ok)
        listener_->onLoaded(format);
    else
        listener_->onLoadFailed(format, "scripted failure");
}

bool ScriptedAdNetwork::isReady(AdFormat format) const {
    return ready_[index(format)];
}

void ScriptedAdNetwork::show(AdFormat format) {
    const int i = index(format);
    // A banner shows without a load, while the other formats need one. The queued failure is used
    // up by whichever reason fails the show.
    if (failShow_[i] || (format != AdFormat::Banner && !ready_[i])) {
        failShow_[i] = false;
        if (listener_) listener_->onDisplayFailed(format, "scripted display failure");
        return;
    }
    ++shows[i];
    if (format == AdFormat::Banner) {
        bannerShown = true;
    } else {
        ready_[i] = false;
        showing_ = format;
        open_ = true;
    }
    if (listener_) {
        listener_->onDisplayed(format);
        listener_->onRevenue(format, name(), revenue_);
    }
}

void ScriptedAdNetwork::finish(bool rewarded) {
    // Only an open ad can finish, so a second call, or one after a banner, reports nothing.
    if (!open_) return;
    open_ = false;
    if (!listener_) return;
    if (rewarded && showing_ == AdFormat::Rewarded) listener_->onRewarded();
    listener_->onHidden(showing_);
}

}  // namespace qm
