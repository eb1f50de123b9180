/*
 * Switches a set of scene objects between a sponsor's look and the game's own, and keeps the
 * choice in the preferences. awake reads the stored value; setIsActive takes a later choice and
 * lets init apply it. show changes the visuals alone, while activate and deactivate also update
 * isActive, activated and the stored value. With state at DO_NOTHING, awake, setIsActive and init
 * leave the scene as it is.
 */
#include "services/private_ads_manager.hpp"

#include <exception>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "game/global_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

void PrivateAdsManager::readFields(FieldReader& f) {
    f.ref("bottomBanner", bottomBanner, true);
    f.ref("giftBox", giftBox, true);
    f.ref("titleOfGiftAd", titleOfGiftAd, true);
    f.ref("titleOfGiftNoAd", titleOfGiftNoAd, true);
    f.ref("congratulationsScreenAd", congratulationsScreenAd, true);
    f.field("giftImgAd", giftImgAd);
    f.field("giftImgNormal", giftImgNormal);
    f.field("state", state);
}

void PrivateAdsManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "openPrivateAdLink", [this] { openPrivateAdLink(); });
    h.add(*this, "activate", [this] { activate(); });
}

void PrivateAdsManager::awake() {
    // With nothing stored yet the default is ON, so a first launch starts with the promotion
    // active.
    isActive = engine().prefs().getInt(kKey, ON);
    activated = isActive == ON;
    // Switched off once by the server, the promotion stays off from the first frame of every
    // later launch, not only once this launch's start answer arrives (or never, offline).
    if (state != DO_NOTHING && !activated) show(false);
}

void PrivateAdsManager::setIsActive(int choice) {
    if (state == DO_NOTHING) return;
    isActive = choice;
    init();
}

void PrivateAdsManager::init() {
    if (state == DO_NOTHING) {
        Log::debug("PRIVATE ADS DO NOTHING!");
        return;
    }
    // ON only sets the flag here; showing the promotion and storing the choice is activate's work.
    // Every other value switches it off.
    activated = isActive == ON;
    if (isActive != ON) deactivate();
}

void PrivateAdsManager::show(bool sponsor) {
    // The pointers start as null and each is tested, so a scene may lack some of these objects.
    if (bottomBanner) bottomBanner->setActive(sponsor);
    if (congratulationsScreenAd) congratulationsScreenAd->setActive(sponsor);
    if (titleOfGiftAd) titleOfGiftAd->setActive(sponsor);
    if (titleOfGiftNoAd) titleOfGiftNoAd->setActive(!sponsor);
    const std::string& pic = sponsor ? giftImgAd : giftImgNormal;
    // An empty picture name leaves the box's present sprite in place.
    if (giftBox && !pic.empty()) giftBox->setSprite(pic);
}

void PrivateAdsManager::deactivate() {
    try {
        show(false);
        isActive = 0;
        activated = false;
        // Any value but ON reads as off in awake. It is stored last, so if show throws, the old
        // choice stays.
        engine().prefs().setInt(kKey, 0);
    } catch (const std::exception& e) {
        Log::error(std::string("PrivateAds deactivate Err:") + e.what());
    }
}

void PrivateAdsManager::activate() {
    try {
        show(true);
        isActive = ON;
        activated = true;
        engine().prefs().setInt(kKey, ON);
        GlobalManager* gm = GlobalManager::instance;
        if (gm) gm->get<AdmostManager>().hideBanner();
    } catch (const std::exception& e) {
        Log::error(std::string("PrivateAds activate Err:") + e.what());
    }
}

void PrivateAdsManager::openPrivateAdLink() {
    // Logged before the address is looked at, so a click counts even when no page opens.
    if (GlobalManager* gm = GlobalManager::instance) gm->logEvent("private_clicked");
    const std::string url = Services::settings().getString("sponsorPageUrl");
    // rfind from position 0 can match only at the start, which makes it a prefix test. An empty
    // address fails both and ends in the warning.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0)
        Device::openUrl(url);
    else
        Log::warn("PrivateAds: no sponsor page is set (\"sponsorPageUrl\")");
}

}  // namespace qm
