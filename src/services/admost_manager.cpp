/*
 * Runs the banner, interstitial and rewarded ads over the network that Services hands out, and
 * draws the creatives itself when that network is a HouseAdNetwork. init registers this object
 * before initializing the network; onInitialized then loads the three formats, and later reports
 * drive retries and the next loads. A reward request waits in currentRequest from showRewarded
 * until onRewarded pays it. A house ad goes from present through a per-frame countdown to
 * finishHouseAd, which tells the network how it ended.
 */
#include "services/admost_manager.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_rules.hpp"
#include "net/server_address.hpp"
#include "persistence/perm_data.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/diamond_timer.hpp"
#include "rewards/gift_manager.hpp"
#include "services/analytics/analytics_service.hpp"
#include "services/attribution/attribution_service.hpp"
#include "services/event_controller.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"
#include "services/social/social_service.hpp"

namespace qm {

namespace {

GlobalManager* gm() {
    return GlobalManager::instance;
}

// A missing root, object or Label is passed over silently, so a scene may leave out any of these
// texts.
void setText(SceneObject* root, const char* path, const std::string& text) {
    SceneObject* o = root ? root->findPath(path) : nullptr;
    if (Label* l = o ? o->getComponent<Label>() : nullptr) l->setText(text);
}

}  // namespace

void AdmostManager::readFields(FieldReader& f) {
    f.ref("loadingMain", loadingMain, true);
    f.ref("loadingMainAd", loadingMainAd, true);
    f.ref("loadingInGame", loadingInGame, true);
    f.ref("houseAdPanel", houseAdPanel, true);
    f.ref("houseBanner", houseBanner, true);
}

void AdmostManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "closeHouseAd", [this] { closeHouseAd(); });
    h.add(*this, "openHouseAdLink", [this] { openHouseAdLink(); });
}

// Each unit id keeps the value its field already has when the settings hold none.
void AdmostManager::start() {
    const ServiceSettings& s = Services::settings();
    interstitialAdUnitId = s.getString("interstitialAdUnitId", interstitialAdUnitId);
    bannerAdUnitId = s.getString("bannerAdUnitId", bannerAdUnitId);
    adUnitIdRewarded = s.getString("rewardedAdUnitId", adUnitIdRewarded);
    showLoading(false);
}

void AdmostManager::onDestroy() {
    // The fetch's callback captures this object, so the request is cancelled before the object
    // goes.
    if (feed_) feed_->cancel(engine().http());
    AdNetwork& n = network();
    // Another object may have become the listener since; only this one's own registration is
    // removed.
    if (n.listener() == this) n.setListener(nullptr);
    if (auto* house = dynamic_cast<HouseAdNetwork*>(&n)) house->setPresenter(nullptr);
}

AdNetwork& AdmostManager::network() const {
    return Services::ads();
}

bool AdmostManager::sdkReady() const {
    return network().initialized();
}

// Doubles with each failure in a row up to a ceiling: 0 failures before gives 2, 1 gives 4, 5
// gives 64, and every later one stays at 64. A negative count is treated as 0.
double AdmostManager::retryDelay(int failuresBefore) {
    return std::pow(2.0, std::min(6, std::max(0, failuresBefore) + 1));
}

// The listener, presenter and creatives are set before initialize, so a report made during that
// call already finds them in place. A pinned house network keeps its own list and asks no server.
void AdmostManager::init() {
    AdNetwork& n = network();
    n.setListener(this);
    if (auto* house = dynamic_cast<HouseAdNetwork*>(&n)) {
        house->setPresenter(this);
        house->setEligible([](const HouseCreative& c) { return featureReachable(c.feature); });
        if (!house->pinned()) {
            // What the server published, as last heard; else the game's own shipped ones.
            // The server is asked again at every launch.
            if (!feed_)
                feed_ =
                    std::make_unique<HouseAdFeed>(ServerAddress::load().gameApi() + "/ads/house",
                                                  engine().dataPath("house_ads.json"));
            // A repeated init while a fetch is running leaves a list that is already there alone;
            // otherwise the kept or shipped creatives fill in until the answer comes.
            if (house->creatives().empty() || !feed_->inFlight()) {
                auto kept = feed_->cached();
                house->setCreatives(kept.empty() ? shippedCreatives() : std::move(kept));
            }
            // The network is looked up again when the answer arrives, so the list is dropped if a
            // network of another kind is in use by then.
            feed_->fetch(engine().http(), [this](std::vector<HouseCreative> list) {
                if (auto* h = dynamic_cast<HouseAdNetwork*>(&network()))
                    takeHouseCreatives(*h, std::move(list));
            });
        }
    }
    Log::debug("*** InitializeSdk CALLED!");
    n.initialize();
}

std::vector<HouseCreative> AdmostManager::shippedCreatives() {
    std::ifstream in(engine().assetPath("ads/house_ads.json"));
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream failed; the caller then gets an empty list
    // and the game runs on without creatives.
    if (!in) {
        Log::warn("House ads: the shipped creatives cannot be read");
        return {};
    }
    return HouseAdNetwork::parseCreatives(text.str());
}

// Takes the server's answer; an empty one means the shipped creatives. Before the network is
// initialized only the list is replaced, as startAds does the first loads later.
void AdmostManager::takeHouseCreatives(HouseAdNetwork& house, std::vector<HouseCreative> list) {
    if (list.empty()) list = shippedCreatives();
    // The usual answer: what was kept is what the server still publishes; nothing to redo.
    if (list == house.creatives()) return;
    house.setCreatives(std::move(list));
    if (!sdkReady()) return;
    // What is loaded came from the old list: load again, except what is on screen now.
    if (!(houseOpen_ && houseFormat_ == AdFormat::Interstitial)) LoadInterstitial();
    if (!(houseOpen_ && houseFormat_ == AdFormat::Rewarded)) LoadRewardedAd();
    network().load(AdFormat::Banner, bannerAdUnitId);
    // Goes to the network directly, because showBanner returns at once while bannerShowing is set.
    if (bannerShowing) network().show(AdFormat::Banner);
}

// Decides whether a creative may be shown to this player. One that names no feature always may;
// one naming an unknown feature, or any feature while there is no PermData, may not. With
// newmainstart at 20 and newmain at 1, "daily" is refused at level 19 and allowed from level 20.
bool AdmostManager::featureReachable(const std::string& feature) {
    if (feature.empty()) return true;
    GlobalManager* g = gm();
    const PermData* pd = g ? g->find<PermData>() : nullptr;
    if (!pd) return false;
    if (feature == "daily")
        return RemoteDataManager::getData("newmain") == 1 &&
               pd->currentLevelNo >= RemoteDataManager::getData("newmainstart");
    if (feature == "butterfly")
        return pd->currentQuestionNo >= RemoteDataManager::getData("bfly_startlevel");
    return false;
}

std::string AdmostManager::titleOf(const HouseCreative& creative) {
    return creative.titleIn(language_rules::code(language_rules::storedCodeLanguage(engine())));
}

void AdmostManager::onInitialized() {
    startAds();
}

void AdmostManager::startAds() {
    Log::debug("***Start Ads running");
    RequestBanner();
    InitializeInterstitialAds();
    requestRewardedCore();
}

// Only loads the banner; showBanner puts it on screen.
void AdmostManager::RequestBanner() {
    Log::debug("***Banner initing");
    if (!sdkReady()) return;
    network().load(AdFormat::Banner, bannerAdUnitId);
    Log::debug("***Banner inited");
}

// bannerShowing stops repeated calls from reaching the network; hideBanner and onDisplayFailed
// clear it, after which the banner can be shown again.
void AdmostManager::showBanner() {
    if (bannerShowing) {
        Log::debug("***BANNER Already SHOWN ");
        return;
    }
    if (!sdkReady()) {
        Log::debug("***BANNER NOT SHOWN ");
        return;
    }
    network().show(AdFormat::Banner);
    Log::debug("***BANNER SHOWN");
    bannerShowing = true;
}

void AdmostManager::hideBanner() {
    if (sdkReady()) {
        network().hideBanner();
        bannerShowing = false;
    }
    Log::debug("***BANNER HIDDEN");
}

void AdmostManager::InitializeInterstitialAds() {
    LoadInterstitial();
}

void AdmostManager::LoadInterstitial() {
    // A waiting retry is dropped first, so a load asked for meanwhile is not followed by a second
    // one from the timer.
    retryInterstitial_.stop();
    network().load(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdmostManager::requestInterstitialWithCheck() {
    if (!network().isReady(AdFormat::Interstitial)) InitializeInterstitialAds();
}

void AdmostManager::showInterstitial() {
    if (network().isReady(AdFormat::Interstitial)) network().show(AdFormat::Interstitial);
}

// Shows an interstitial only if one is loaded, at least interstitial_freq seconds have passed
// since the last stamp, and the player has reached question interstitial_level. With no PermData
// nothing happens, not even a load.
void AdmostManager::showInterstitialWithCheck() {
    GlobalManager* g = gm();
    PermData* pd = g ? g->find<PermData>() : nullptr;
    if (!pd) return;
    using namespace std::chrono;
    const auto now = Device::now();
    system_clock::time_point since = pd->interstitialTime;
    if (!pd->isInterstitialInit) {
        // Never stamped: count from the start of yesterday, so the gap is at least a day.
        std::tm t = Device::localTime(now);
        // mktime normalizes the result, so day 0 on the first of a month becomes the last day of
        // the month before, and tm_isdst of -1 lets it work out daylight saving for that date. At
        // 10:00 on the 1st the gap is normally 34 hours, or 122400 seconds.
        t.tm_mday -= 1;
        t.tm_hour = t.tm_min = t.tm_sec = 0;
        t.tm_isdst = -1;
        since = system_clock::from_time_t(std::mktime(&t));
    }
    const double elapsed = duration<double>(now - since).count();
    if (network().isReady(AdFormat::Interstitial) &&
        elapsed >= RemoteDataManager::getData("interstitial_freq") &&
        pd->currentQuestionNo >= RemoteDataManager::getData("interstitial_level")) {
        // The time is set before the show, so a display that fails still counts towards the gap;
        // onDisplayed sets it again.
        pd->setInterstitialTime();
        showInterstitial();
    }
    // Reached whether or not the ad was due, so a player who is still below the limits has one
    // loaded by the time they are met.
    if (!network().isReady(AdFormat::Interstitial)) LoadInterstitial();
}

// Either panel may be absent. A std::exception is only logged, so the load that follows in
// requestRewardedCore still happens.
void AdmostManager::showLoading(bool on) {
    try {
        if (loadingMain) loadingMain->setActive(on);
        if (loadingMainAd) loadingMainAd->setActive(on);
    } catch (const std::exception& e) {
        Log::error(std::string("-> ") + e.what());
    }
}

void AdmostManager::requestRewardedCore() {
    // The panels stay on until onLoaded or onLoadFailed reports on the rewarded format.
    showLoading(true);
    LoadRewardedAd();
}

void AdmostManager::LoadRewardedAd() {
    retryRewarded_.stop();
    Log::debug("***Rewarded loading");
    network().load(AdFormat::Rewarded, adUnitIdRewarded);
}

bool AdmostManager::isRewardedReady() const {
    return network().isReady(AdFormat::Rewarded);
}

void AdmostManager::showRewarded(int reward) {
    // The request is noted before the show, as onRewarded reads it to choose what to pay.
    currentRequest = reward;
    if (isRewardedReady()) {
        network().show(AdFormat::Rewarded);
        return;
    }
    // This only starts a load. onLoaded does not show the video, so showRewarded has to be called
    // again once one is ready.
    LoadRewardedAd();
    showLoading(true);
}

// --- the network's reports ---

void AdmostManager::onLoaded(AdFormat format) {
    // A successful load resets its format's count, so the next failure starts again from the
    // shortest wait.
    if (format == AdFormat::Interstitial) retryAttempt = 0;
    if (format != AdFormat::Rewarded) return;
    retryAttemptRewarded = 0;
    showLoading(false);
    rewardedTry = 0;
    if (gm()) gm()->printData("*** VIDEO READY");
}

// Interstitial and rewarded loads each back off on a count of their own: the first failure passes
// 0 and waits 2, the next passes 1 and waits 4. A failed banner load is not retried from here.
void AdmostManager::onLoadFailed(AdFormat format, const std::string& error) {
    if (format == AdFormat::Banner) return;
    if (format == AdFormat::Interstitial) {
        const double wait = retryDelay(retryAttempt++);
        retryInterstitial_ = engine().scheduler().after(
            wait, [this] { LoadInterstitial(); }, this);
        return;
    }
    showLoading(false);
    ++rewardedTry;
    Log::debug("*** VIDEO FAILED: " + error);
    const double wait = retryDelay(retryAttemptRewarded++);
    retryRewarded_ = engine().scheduler().after(
        wait, [this] { LoadRewardedAd(); }, this);
}

void AdmostManager::onDisplayed(AdFormat format) {
    // Also covers interstitials shown through showInterstitial, which sets no time itself.
    if (format == AdFormat::Interstitial && gm()) gm()->get<PermData>().setInterstitialTime();
}

void AdmostManager::onDisplayFailed(AdFormat format, const std::string& error) {
    Log::debug(std::string("*** ") + adFormatName(format) + " display failed: " + error);
    if (format == AdFormat::Interstitial) LoadInterstitial();
    if (format == AdFormat::Rewarded) LoadRewardedAd();
    // showBanner set the flag when it asked; clearing it lets a later call try again.
    if (format == AdFormat::Banner) bannerShowing = false;
}

// The ad just closed is used up, so the next one is loaded now. Payment plays no part here: it
// depends on onRewarded alone.
void AdmostManager::onHidden(AdFormat format) {
    if (format == AdFormat::Interstitial) LoadInterstitial();
    if (format == AdFormat::Rewarded) LoadRewardedAd();
}

void AdmostManager::onRewarded() {
    GlobalManager* g = gm();
    // The attribution layer counts the video first (its every-question token and the rewarded
    // milestones); it never stops the payment.
    ignoreFailure([&] {
        if (g) g->get<EventController>().trackRewardedCompleted();
    });
    // The reward goes to the feature that asked for it, once: the request is spent.
    const int request = currentRequest;
    // Cleared before anything is paid, so a payment that throws cannot leave the request behind,
    // and a second report finds 0 instead of the spent request.
    currentRequest = 0;
    if (g) {
        switch (request) {
            case REWARD_TYPE_GAME_VIDEO:
                if (g->diamondEffect) g->diamondEffect->setActive(true);
                g->playCoinSound();
                g->get<DiamondManager>().increaseDiamond(g->get<PermData>().diamondAdAmount);
                break;
            case REWARD_TYPE_GIFT_VIDEO:
                if (g->diamondEffect) g->diamondEffect->setActive(true);
                g->get<GiftManager>().toplaActionAds();
                g->logEvent("reward_gift_main");
                break;
            case REWARD_TYPE_GIFT_IN_GAME_VIDEO:
                if (g->diamondEffect) g->diamondEffect->setActive(true);
                g->get<GiftManager>().inGameToplaActionADS();
                g->logEvent("reward_gift_ingame");
                break;
            case REWARD_TYPE_GAME_VIDEO_COUNTDOWN:
                g->get<DiamondTimer>().earnAndDisappear();
                break;
            case REWARD_TYPE_BUTTERFLY:
                g->get<ButterflyManager>().claim2x();
                g->logEvent("reward_btrfly_ingame");
                break;
            default:
                Log::warn("*** a video reward with no request is not paid");
                break;
        }
    }
    try {
        // Logged for each completed video, including one that matched no request.
        if (g) g->logEvent("trg_rewarded");
    } catch (const std::exception& e) {
        Log::error(std::string("trg_rewarded: ") + e.what());
    }
    Log::debug("*** VIDEO COMPLETED");
}

// Passes one ad's revenue to analytics, attribution and the social service. Each has its own try
// block, so a failure in one neither keeps the others from hearing of it nor reaches the network
// that reported it.
void AdmostManager::onRevenue(AdFormat format, const std::string& source, double value) {
    const std::string fmt = adFormatName(format);
    const std::string unit = format == AdFormat::Banner         ? bannerAdUnitId
                             : format == AdFormat::Interstitial ? interstitialAdUnitId
                                                                : adUnitIdRewarded;
    try {
        Log::debug("***REVENUE FIRED: " + fmt);
        Services::analytics().logEvent("ad_impression", {{"ad_platform", kPlatform},
                                                         {"ad_source", source},
                                                         {"ad_unit_name", unit},
                                                         {"ad_format", fmt},
                                                         {"value", value},
                                                         {"currency", "USD"}});
    } catch (...) {
    }
    try {
        Services::attribution().trackAdRevenue(
            {kAttributionSource, value, "USD", source, unit, fmt});
    } catch (...) {
    }
    try {
        Services::social().logAppEvent("AdImpression", {{"valueToSum", value},
                                                        {"fb_currency", "USD"},
                                                        {"ad_platform", kPlatform},
                                                        {"ad_source", source},
                                                        {"ad_unit_name", unit},
                                                        {"ad_format", fmt},
                                                        {"value", value}});
    } catch (...) {
    }
}

// --- house creatives ---

void AdmostManager::present(AdFormat format, const HouseCreative& creative) {
    if (!houseAdPanel) {
        // Nowhere to show it: the network hears at once that it went away.
        if (auto* house = dynamic_cast<HouseAdNetwork*>(&network())) house->finished(format, false);
        return;
    }
    // Kept in members because the countdown, closeHouseAd and openHouseAdLink need them after this
    // call has returned.
    houseFormat_ = format;
    houseCreative_ = creative;
    houseLeft_ = creative.length;
    houseOpen_ = true;
    setText(houseAdPanel, "card/title", titleOf(creative));
    // A creative without a picture leaves the sprite that is already there.
    if (SceneObject* pic = houseAdPanel->findPath("card/picture"))
        if (auto* img = pic->getComponent<Image>(); img && !creative.picture.empty())
            img->setSprite(creative.picture);
    SceneObject* close = houseAdPanel->findPath("closeButton");
    SceneObject* bar = houseAdPanel->findPath("progress");
    Slider* progress = bar ? bar->getComponent<Slider>() : nullptr;
    if (progress) progress->setValue(0.f);
    if (bar) bar->setActive(format == AdFormat::Rewarded);
    // A video may be left at any time (without pay); an interstitial only after its wait.
    if (close) close->setActive(format == AdFormat::Rewarded);
    houseAdPanel->setActive(true);
    // Draws the state for the time left. With a length of 5 and 3.2 left, the text is 4 and the
    // bar stands at 0.36; rounding up keeps a 1 on screen until the time is really over. A length
    // of 0 skips the bar, which avoids dividing by it.
    auto show = [this, close, progress] {
        setText(houseAdPanel, "countdown",
                houseLeft_ > 0 ? std::to_string(static_cast<int>(std::ceil(houseLeft_))) : "");
        if (progress && houseCreative_.length > 0)
            progress->setValue(static_cast<float>(1.0 - houseLeft_ / houseCreative_.length));
        if (houseLeft_ <= 0 && close) close->setActive(true);
    };
    // Drawn once before the first frame's tick, so a creative of length 0 has its close button
    // straight away.
    show();
    // Any countdown still running is stopped first, or two would both subtract from houseLeft_.
    houseTick_.stop();
    houseTick_ = engine().scheduler().everyFrame(
        [this, show](double dt) {
            if (!houseOpen_) return;
            houseLeft_ -= dt;
            show();
            if (houseLeft_ > 0) return;
            houseTick_.stop();
            // A rewarded ad closes itself at the end and counts as watched; an interstitial stays
            // until closeHouseAd is called.
            if (houseFormat_ == AdFormat::Rewarded) finishHouseAd(true);
        },
        this);
}

void AdmostManager::closeHouseAd() {
    if (!houseOpen_) return;
    // The handler can be called by name whatever the button shows, so the interstitial's wait is
    // enforced here too.
    if (houseFormat_ == AdFormat::Interstitial && houseLeft_ > 0) return;
    // Leaving a rewarded ad with time still on the clock reports it as not watched to the end.
    finishHouseAd(houseFormat_ == AdFormat::Rewarded && houseLeft_ <= 0);
}

void AdmostManager::finishHouseAd(bool watchedToEnd) {
    if (!houseOpen_) return;
    // The flag drops and the panel closes before the network is told. A repeated call returns
    // above, so each ad is reported once, and a new ad presented during that report is not closed
    // by this one.
    houseOpen_ = false;
    houseTick_.stop();
    if (houseAdPanel) houseAdPanel->setActive(false);
    if (auto* house = dynamic_cast<HouseAdNetwork*>(&network()))
        house->finished(houseFormat_, watchedToEnd);
}

void AdmostManager::openHouseAdLink() {
    const std::string link = houseOpen_ ? houseCreative_.link : std::string{};
    // rfind from position 0 tests only the start of the link. Anything but a lower-case http or
    // https prefix is ignored, and so is a call while no house ad is open; the ad itself stays
    // open.
    if (!link.empty() && (link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0))
        Device::openUrl(link);
}

void AdmostManager::presentBanner(const HouseCreative& creative) {
    // Without a banner object in the scene the creative is dropped, and removeBanner likewise does
    // nothing.
    if (!houseBanner) return;
    setText(houseBanner, "title", titleOf(creative));
    houseBanner->setActive(true);
}

void AdmostManager::removeBanner() {
    if (houseBanner) houseBanner->setActive(false);
}

}  // namespace qm
