#include "services/ads/house_ad_network.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/log.hpp"
#include "services/service_settings.hpp"

namespace qm {

HouseAdNetwork::HouseAdNetwork(std::vector<HouseCreative> creatives)
    : creatives_(std::move(creatives)) {}

std::vector<HouseCreative> HouseAdNetwork::parseCreatives(const std::string& jsonText) {
    std::vector<HouseCreative> out;
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    const nlohmann::json* list = &doc;
    if (doc.is_object() && doc.contains("creatives")) list = &doc["creatives"];
    if (!list->is_array()) {
        Log::warn("House ads: the creatives are not a list");
        return out;
    }
    for (const auto& c : *list) {
        if (!c.is_object() || !c.value("title", nlohmann::json()).is_string()) continue;
        HouseCreative h;
        h.title = c.value("title", "");
        h.picture = c.value("picture", "");
        h.link = c.value("link", "");
        const auto len = c.value("length", nlohmann::json(15));
        h.length = len.is_number() ? len.get<double>() : 15.0;
        if (h.title.empty() || h.length <= 0 || h.length > 120) continue;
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
    held_[index(format)] = creatives_[next_++ % creatives_.size()];
    ready_[index(format)] = true;
    if (listener_) listener_->onLoaded(format);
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
    if (format == AdFormat::Rewarded && watchedToEnd) listener_->onRewarded();
    listener_->onHidden(format);
}

}  // namespace qm
