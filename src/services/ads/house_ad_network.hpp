#pragma once
#include <string>
#include <vector>

#include "services/ads/ad_network.hpp"

namespace qm {

class ServiceSettings;

// One of our own creatives: a picture (an asset path), a title, the page it leads to and how
// many seconds it runs (a video's length; an interstitial's wait before it can be closed).
struct HouseCreative {
    std::string picture;
    std::string title;
    std::string link;
    double length = 15;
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
    // length}); none when the file is missing or malformed (one log line).
    static HouseAdNetwork fromSettings(const ServiceSettings& settings);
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
    // The presented creative went away; `watchedToEnd` pays a video.
    void finished(AdFormat format, bool watchedToEnd);

  private:
    static int index(AdFormat f) { return static_cast<int>(f); }
    std::vector<HouseCreative> creatives_;
    HouseAdPresenter* presenter_ = nullptr;
    bool initialized_ = false;
    bool ready_[3] = {false, false, false};
    size_t next_ = 0;
    HouseCreative held_[3];
};

}  // namespace qm
