/*
 * Serves house creatives through the ad network interface. A load picks the next creative that may
 * run and holds it for its format, a show hands the held one to the presenter, and the presenter's
 * side calls `finished` when the ad closes. Listener calls are made directly from inside these
 * methods, after the ready flags are set, so a listener that asks `isReady` in its handler sees
 * the new state.
 */
#include "services/ads/house_ad_network.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/log.hpp"
#include "net/records/house_ad_list.hpp"
#include "services/service_settings.hpp"

namespace qm {

std::string HouseCreative::titleIn(const std::string& languageCode) const {
    auto it = titles.find(languageCode);
    if (it != titles.end()) return it->second;
    return title;
}

// `pinned_` reads the member, not the moved-from parameter, which works because `creatives_` is
// declared first. A later `setCreatives` does not change it.
HouseAdNetwork::HouseAdNetwork(std::vector<HouseCreative> creatives)
    : creatives_(std::move(creatives)), pinned_(!creatives_.empty()) {}

std::vector<HouseCreative> HouseAdNetwork::parseCreatives(const std::string& jsonText) {
    std::vector<HouseCreative> out;
    // With exceptions off, malformed text gives a discarded value, which is neither object nor
    // array and ends at the warning below.
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    const nlohmann::json* list = &doc;
    if (doc.is_object() && doc.contains("creatives")) list = &doc["creatives"];
    if (!list->is_array()) {
        Log::warn("House ads: the creatives are not a list");
        return out;
    }
    for (const auto& c : *list) {
        // Each one on its own through the list's checks, so one faulty creative costs only itself.
        std::string error;
        auto one = HouseAdList::parse(nlohmann::json::array({c}).dump(), error);
        if (!one || one->creatives.empty()) {
            Log::warn("House ads: a creative is left out: " + error);
            continue;
        }
        const HouseAdCreative& a = one->creatives.front();
        HouseCreative h;
        h.picture = a.picture;
        h.link = a.link;
        h.length = a.length;
        h.feature = a.feature;
        // The English title is the fallback that `titleIn` returns for a language without its own.
        h.title = a.titleIn("EN");
        for (const auto& [code, text] : a.titles)
            if (!code.empty()) h.titles[code] = text;
        out.push_back(std::move(h));
    }
    return out;
}

HouseAdNetwork HouseAdNetwork::fromSettings(const ServiceSettings& settings) {
    const std::string path = settings.getString("houseAdsFile");
    if (path.empty()) return HouseAdNetwork{};
    std::ifstream in(path);
    if (!in) {
        Log::warn("House ads: cannot read " + path);
        return HouseAdNetwork{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return HouseAdNetwork{parseCreatives(text.str())};
}

void HouseAdNetwork::initialize() {
    initialized_ = true;
    if (listener_) listener_->onInitialized();
}

void HouseAdNetwork::load(AdFormat format, const std::string&) {
    if (creatives_.empty()) {
        ready_[index(format)] = false;
        if (listener_) listener_->onLoadFailed(format, "no house creatives");
        return;
    }
    // The next creative that may run now; none may: the load fails like an empty network's.
    for (size_t tried = 0; tried < creatives_.size(); ++tried) {
        // One counter serves all formats and also moves past creatives that may not run. With 3
        // creatives and `next_` at 4, this tries index 1 and leaves 5, so the next load starts at
        // index 2, whatever its format.
        const HouseCreative& c = creatives_[next_++ % creatives_.size()];
        if (eligible_ && !eligible_(c)) continue;
        // A copy, so replacing the list with `setCreatives` leaves an ad that is already loaded
        // intact.
        held_[index(format)] = c;
        ready_[index(format)] = true;
        if (listener_) listener_->onLoaded(format);
        return;
    }
    ready_[index(format)] = false;
    if (listener_) listener_->onLoadFailed(format, "no house creative may run now");
}

bool HouseAdNetwork::isReady(AdFormat format) const {
    return ready_[index(format)];
}

void HouseAdNetwork::show(AdFormat format) {
    const int i = index(format);
    if (!ready_[i] || !presenter_) {
        if (listener_) listener_->onDisplayFailed(format, presenter_ ? "not loaded" : "no screen");
        return;
    }
    if (format == AdFormat::Banner) {
        presenter_->presentBanner(held_[i]);
    } else {
        // One load pays for one full-screen show, so the flag drops before the presenter runs. A
        // banner keeps its flag and can be shown again after hiding without a new load.
        ready_[i] = false;
        presenter_->present(format, held_[i]);
    }
    if (listener_) {
        listener_->onDisplayed(format);
        listener_->onRevenue(format, kName, 0.0);
    }
}

void HouseAdNetwork::hideBanner() {
    if (presenter_) presenter_->removeBanner();
}

void HouseAdNetwork::finished(AdFormat format, bool watchedToEnd) {
    if (!listener_) return;
    // The reward is reported before the hiding, so the listener knows of it by the time it handles
    // the close.
    if (format == AdFormat::Rewarded && watchedToEnd) listener_->onRewarded();
    listener_->onHidden(format);
}

}  // namespace qm
