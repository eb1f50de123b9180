#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/ads/ad_network.hpp"

namespace qm {

class ServiceSettings;

// One of our own creatives: a picture (an asset path), a title, the page it leads to and how
// many seconds it runs (a video's length; an interstitial's wait before it can be closed).
// `titles` holds the title per language code when it was given so; `title` is the one shown
// where a language has none. `feature` names the part of the game it advertises.
struct HouseCreative {
    std::string picture;
    std::string title;
    std::string link;
    double length = 15;
    std::map<std::string, std::string> titles = {};
    std::string feature = {};

    std::string titleIn(const std::string& languageCode) const;
    bool operator==(const HouseCreative&) const = default;
};

// Puts a house creative on the screen. The game's ad client does it in its own panels and tells
// the network when the player left (`finished` with whether a video ran to its end).
class HouseAdPresenter {
  public:
    virtual ~HouseAdPresenter() = default;
    virtual void present(AdFormat format, const HouseCreative& creative) = 0;
    virtual void presentBanner(const HouseCreative& creative) = 0;
    virtual void removeBanner() = 0;
};

// Our house network: it serves the creatives the operator published, in turn. It earns nothing,
// so every revenue report says 0. Without creatives, loads fail and the client retries.
class HouseAdNetwork : public AdNetwork {
  public:
    static constexpr const char* kName = "house";

    explicit HouseAdNetwork(std::vector<HouseCreative> creatives = {});
    // Creatives from the settings' "houseAdsFile" (a JSON list of {picture, title, link,
    // length, feature}); none when the file is missing or malformed (one log line).
    static HouseAdNetwork fromSettings(const ServiceSettings& settings);
    // The sound creatives of a list; a faulty one is left out with a log line.
    static std::vector<HouseCreative> parseCreatives(const std::string& jsonText);

    std::string name() const override { return kName; }
    void initialize() override;
    bool initialized() const override { return initialized_; }
    void load(AdFormat format, const std::string& unitId) override;
    bool isReady(AdFormat format) const override;
    void show(AdFormat format) override;
    void hideBanner() override;

    void setPresenter(HouseAdPresenter* presenter) { presenter_ = presenter; }
    void setCreatives(std::vector<HouseCreative> creatives) { creatives_ = std::move(creatives); }
    const std::vector<HouseCreative>& creatives() const { return creatives_; }
    // Creatives given when the network was made (a test's, or the settings' file) stay; the
    // game fetches the operator's published ones only for a network made without any.
    bool pinned() const { return pinned_; }
    // Which creatives may run now (a feature the player cannot reach is not advertised);
    // without one, all.
    void setEligible(std::function<bool(const HouseCreative&)> eligible) {
        eligible_ = std::move(eligible);
    }
    // The presented creative went away; `watchedToEnd` pays a video.
    void finished(AdFormat format, bool watchedToEnd);

  private:
    static int index(AdFormat f) { return static_cast<int>(f); }
    std::vector<HouseCreative> creatives_;
    std::function<bool(const HouseCreative&)> eligible_;
    bool pinned_ = false;
    HouseAdPresenter* presenter_ = nullptr;
    bool initialized_ = false;
    bool ready_[3] = {false, false, false};
    size_t next_ = 0;
    HouseCreative held_[3];
};

}  // namespace qm
