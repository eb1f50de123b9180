#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"
#include "services/ads/ad_network.hpp"
#include "services/ads/house_ad_feed.hpp"
#include "services/ads/house_ad_network.hpp"

namespace qm {

class SceneObject;
class Label;
class Slider;
class Image;

// The game's one ad client: a banner at the bottom of the play screen, interstitials between
// questions when time and progress allow, rewarded videos that pay the feature that asked for
// them, load retries with a growing delay, and revenue reports. It talks to whichever network
// Services::ads() holds; our house network's creatives are shown in this component's panels.
class AdmostManager : public Component, public AdListener, public HouseAdPresenter {
  public:
    static constexpr int REWARD_TYPE_GAME_VIDEO = 1;
    static constexpr int REWARD_TYPE_GIFT_VIDEO = 2;
    static constexpr int REWARD_TYPE_GIFT_IN_GAME_VIDEO = 3;
    static constexpr int REWARD_TYPE_GAME_VIDEO_COUNTDOWN = 4;
    static constexpr int REWARD_TYPE_BUTTERFLY = 5;
    static constexpr const char* kPlatform = "quillmere-ads";
    // How the attribution service names our ad client as a revenue source.
    static constexpr const char* kAttributionSource = "quillmere_house";

    const char* typeName() const override { return "AdmostManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;
    void onDestroy() override;

    void init();
    void startAds();
    void RequestBanner();
    void showBanner();
    void hideBanner();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void requestInterstitialWithCheck();
    void showInterstitial();
    void showInterstitialWithCheck();
    void requestRewardedCore();
    void LoadRewardedAd();
    bool isRewardedReady() const;
    // A full-screen ad (a video or an interstitial) is on the screen now.
    bool adOnScreen() const { return houseOpen_; }
    void showRewarded(int reward);

    // The wait before the next load after `failuresBefore` failures in a row: 2, 4, ... 64 s.
    static double retryDelay(int failuresBefore);

    // --- the network's reports ---
    void onInitialized() override;
    void onLoaded(AdFormat format) override;
    void onLoadFailed(AdFormat format, const std::string& error) override;
    void onDisplayed(AdFormat format) override;
    void onDisplayFailed(AdFormat format, const std::string& error) override;
    void onHidden(AdFormat format) override;
    void onRewarded() override;
    void onRevenue(AdFormat format, const std::string& source, double value) override;

    // --- house creatives on our screens ---
    void present(AdFormat format, const HouseCreative& creative) override;
    void presentBanner(const HouseCreative& creative) override;
    void removeBanner() override;
    // The panel's close button: allowed once an interstitial's wait is over, and at any time
    // during a video (which then pays nothing).
    void closeHouseAd();
    void openHouseAdLink();
    // Whether the player can reach the part of the game a creative advertises: the daily
    // puzzle once its menu button shows, the butterflies once they fly for this player.
    static bool featureReachable(const std::string& feature);

    int rewardedTry = 0;
    SceneObject* loadingMain = nullptr;
    SceneObject* loadingMainAd = nullptr;
    SceneObject* loadingInGame = nullptr;
    std::string interstitialAdUnitId = "0f3c9a7b21d4e856";
    int retryAttempt = 0;
    std::string bannerAdUnitId = "5a1e7c93b0d24f68";
    std::string adUnitIdRewarded = "c47d2e90a8b31f65";
    int retryAttemptRewarded = 0;
    bool bannerShowing = false;
    int currentRequest = 0;

    SceneObject* houseAdPanel = nullptr;
    SceneObject* houseBanner = nullptr;

  private:
    AdNetwork& network() const;
    bool sdkReady() const;
    void showLoading(bool on);
    void finishHouseAd(bool watchedToEnd);
    std::vector<HouseCreative> shippedCreatives();
    void takeHouseCreatives(HouseAdNetwork& house, std::vector<HouseCreative> list);
    std::string titleOf(const HouseCreative& creative);
    std::unique_ptr<HouseAdFeed> feed_;
    TaskHandle retryInterstitial_, retryRewarded_, houseTick_;
    AdFormat houseFormat_ = AdFormat::Interstitial;
    HouseCreative houseCreative_;
    double houseLeft_ = 0;
    bool houseOpen_ = false;
};

}  // namespace qm
