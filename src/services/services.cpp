/*
 * Holds the process's one instance of each service and hands out references to it. installLocal()
 * builds most of them from the settings, the put functions swap in another implementation, and an
 * accessor that finds its slot empty creates the local one on the spot. Replacing or resetting a
 * service destroys the old object, so a reference to it must not be kept across such a call.
 */
#include "services/services.hpp"

#include "services/ads/house_ad_network.hpp"
#include "services/analytics/local_analytics.hpp"
#include "services/attribution/local_attribution.hpp"
#include "services/consent/local_consent.hpp"
#include "services/notifications/dbus_notifications.hpp"
#include "services/notifications/reminder_timers.hpp"
#include "services/remote_config/local_remote_config.hpp"
#include "services/service_settings.hpp"
#include "services/social/local_social.hpp"

namespace qm {

namespace {

// A null pointer means the service has not been built yet. The timers and settings are plain
// values, so they exist from the start and need no such check.
struct Held {
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<ConsentService> consent;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<NotificationService> notifications;
    ReminderTimers reminderTimers;
    ServiceSettings settings;
};

// Built on first use, so it is ready even when called while other static objects are being set up.
Held& held() {
    static Held h;
    return h;
}

// The HTTP timeout and the clock keep the defaults of Config.
std::unique_ptr<RemoteConfigService> makeRemoteConfig(const ServiceSettings& settings) {
    LocalRemoteConfig::Config c;
    c.address = settings.remoteConfigUrl();
    c.minimumFetchIntervalSeconds = settings.remoteConfigMinFetchIntervalSeconds();
    return std::make_unique<LocalRemoteConfig>(std::move(c));
}

}  // namespace

// Replaces whatever was installed before, except the notification service, which keeps its current
// object or stays unbuilt until asked for.
void Services::installLocal(const ServiceSettings& settings) {
    held().remoteConfig = makeRemoteConfig(settings);
    held().consent = std::make_unique<LocalConsent>(settings.consentRequired());
    held().analytics = std::make_unique<LocalAnalytics>();
    held().attribution = std::make_unique<LocalAttribution>();
    held().social = std::make_unique<LocalSocial>();
    held().settings = settings;
    // Dropped rather than rebuilt: the next ads() call builds the network from the settings stored
    // just above.
    held().ads.reset();
    held().reminderTimers = ReminderTimers::fromSettings(settings);
}

// The slots become empty but stay usable; the next accessor call builds a fresh local service.
void Services::reset() {
    held().remoteConfig.reset();
    held().consent.reset();
    held().analytics.reset();
    held().attribution.reset();
    held().social.reset();
    held().ads.reset();
    held().notifications.reset();
    held().reminderTimers = ReminderTimers{};
    held().settings = ServiceSettings{};
}

RemoteConfigService& Services::remoteConfig() {
    // Uses default settings, not the held ones, so this fallback has no address and its fetches
    // bring no values. installLocal() is what applies a configured address.
    if (!held().remoteConfig) held().remoteConfig = makeRemoteConfig(ServiceSettings{});
    return *held().remoteConfig;
}

ConsentService& Services::consent() {
    if (!held().consent) held().consent = std::make_unique<LocalConsent>();
    return *held().consent;
}

AnalyticsService& Services::analytics() {
    if (!held().analytics) held().analytics = std::make_unique<LocalAnalytics>();
    return *held().analytics;
}

AttributionService& Services::attribution() {
    if (!held().attribution) held().attribution = std::make_unique<LocalAttribution>();
    return *held().attribution;
}

SocialService& Services::social() {
    if (!held().social) held().social = std::make_unique<LocalSocial>();
    return *held().social;
}

// Ownership passes to the holder. A null pointer empties the slot, so the next social() creates
// the local service again; the other put functions work the same way.
void Services::putSocial(std::unique_ptr<SocialService> s) {
    held().social = std::move(s);
}

void Services::putAttribution(std::unique_ptr<AttributionService> s) {
    held().attribution = std::move(s);
}

const ServiceSettings& Services::settings() {
    return held().settings;
}

// Services already built are not updated. Only ads() reads the held settings later, and only when
// it has to build its network.
void Services::setSettings(const ServiceSettings& settings) {
    held().settings = settings;
}

AdNetwork& Services::ads() {
    if (!held().ads)
        held().ads =
            std::make_unique<HouseAdNetwork>(HouseAdNetwork::fromSettings(held().settings));
    return *held().ads;
}

NotificationService& Services::notifications() {
    if (!held().notifications) held().notifications = std::make_unique<DbusNotifications>();
    return *held().notifications;
}

ReminderTimers& Services::reminderTimers() {
    return held().reminderTimers;
}

// Assigns into the held object, so a reference from reminderTimers() stays valid and sees the new
// timers.
void Services::setReminderTimers(const ReminderTimers& timers) {
    held().reminderTimers = timers;
}

void Services::putNotifications(std::unique_ptr<NotificationService> s) {
    held().notifications = std::move(s);
}

void Services::putAds(std::unique_ptr<AdNetwork> s) {
    held().ads = std::move(s);
}
void Services::putRemoteConfig(std::unique_ptr<RemoteConfigService> s) {
    held().remoteConfig = std::move(s);
}
void Services::putConsent(std::unique_ptr<ConsentService> s) {
    held().consent = std::move(s);
}
void Services::putAnalytics(std::unique_ptr<AnalyticsService> s) {
    held().analytics = std::move(s);
}

}  // namespace qm
