/*
 * Sends one card's title, body and the store link to the web share page of a messaging app.
 * ShareText builds the text, gets the address through SocialShareManager::serviceAddress and opens
 * it. While isProcessing is up, a further tap does nothing. The flag drops when the page cannot be
 * opened, when the check two seconds later finds the game's window still in front, or when
 * onResume runs.
 */
#include "services/share_manager.hpp"

#include <utility>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "services/analytics/analytics_service.hpp"
#include "services/outside_links.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"
#include "services/social_share_manager.hpp"

namespace qm {

namespace {

// Package → the web share page of the share sheet that stands in for it.
constexpr std::pair<const char*, const char*> kPackages[] = {
    {"com.whatsapp", "whatsapp"},
    {"org.telegram.messenger", "telegram"},
};

// The share is under way until the player is back in the game's window. A browser that opens
// without taking the focus leaves the window where it was: after this long the card is free.
constexpr double kFocusCheckSeconds = 2.0;

// The labels are optional, so a missing one counts as empty text.
std::string text(const Label* l) {
    return l ? l->text() : std::string();
}

}  // namespace

void ShareManager::readFields(FieldReader& f) {
    f.ref("shareButton", shareButton, true);
    f.ref("instaButton", instaButton, true);
    f.ref("title", title, true);
    f.ref("body", body, true);
    f.ref("date", date, true);
    f.field("packageName", packageName);
}

void ShareManager::start() {
    if (shareButton) shareButton->addListener(ButtonEvent::Click, [this](Button&) { ShareText(); });
    if (instaButton)
        instaButton->addListener(ButtonEvent::Click, [this](Button&) { goToInstagram(); });
}

// Turns the package into a service name and lets SocialShareManager fill in that service's page:
// "org.telegram.messenger" becomes "telegram", which reads the shareTelegramUrl setting.
std::string ShareManager::shareAddress(const ServiceSettings& settings, std::string_view package,
                                       std::string_view shared) {
    for (const auto& [name, service] : kPackages) {
        if (package != name) continue;
        std::string address = SocialShareManager::serviceAddress(settings, service, shared);
        // Only a web address counts. An empty setting or another scheme gives an empty result,
        // which CheckIfAppInstalled takes as not installed.
        if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return {};
        return address;
    }
    return {};
}

// "5 May" gives "wp_share_5_May"; a card without a date label gives just "wp_share_".
std::string ShareManager::eventName(std::string_view dateText) {
    std::string name = "wp_share_" + std::string(dateText);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

std::string ShareManager::shareBody(std::string_view titleText, std::string_view bodyText,
                                    std::string_view storeLink) {
    // kSuffix brings its own blank line in front and a blank at its end, so the link follows on
    // the suffix's line.
    return std::string(titleText) + "\n\n" + std::string(bodyText) + kSuffix +
           std::string(storeLink);
}

bool ShareManager::CheckIfAppInstalled() const {
    // The text can be empty here, since only the presence of an address matters.
    return !shareAddress(ServiceSettings::load(), packageName, "").empty();
}

void ShareManager::ShareText() {
    if (isProcessing || !CheckIfAppInstalled()) return;
    const std::string event = eventName(text(date));
    // Logged apart from the share and before it, so a share is counted even when its page then
    // fails to open.
    ignoreFailure([&] {
        if (GlobalManager* gm = GlobalManager::instance)
            gm->logEvent(event);
        else
            Services::analytics().logEvent(event, {});
    });
    logFailure("Share Err: ", [&] {
        const ServiceSettings settings = ServiceSettings::load();
        // A web share page has no subject line: the title leads the text instead.
        const std::string shared =
            shareBody(text(title), text(body), OutsideLinks::address(settings, "storePageUrl"));
        isProcessing = true;
        if (!Device::openUrl(shareAddress(settings, packageName, shared))) {
            Log::warn("share: the share page of " + packageName + " cannot be opened");
            isProcessing = false;
            return;
        }
        back_.stop();
        back_ = engine().scheduler().after(
            kFocusCheckSeconds,
            [this] {
                // If the window is away, the flag stays up until onResume clears it.
                isFocus = !engine().windowIsAway();
                if (isFocus) isProcessing = false;
            },
            this);
    });
}

void ShareManager::onResume() {
    // The player's return settles the share, so the pending focus check is no longer needed.
    back_.stop();
    isFocus = true;
    isProcessing = false;
}

void ShareManager::goToInstagram() {
    OutsideLinks::open("instagramPageUrl");
}

}  // namespace qm
