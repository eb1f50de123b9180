#pragma once
#include <memory>

namespace qm {

class RemoteConfigService;
class ConsentService;
class AnalyticsService;
class AttributionService;
class SocialService;
class ServiceSettings;
class AdNetwork;
class NotificationService;
class ReminderTimers;

// The outside services the game talks to, one instance of each. The app installs the local
// implementations at start; tests put doubles in their place. An accessor never returns
// nothing: before installation it makes the local implementation with default settings.
class Services {
  public:
    // The local implementations, configured from the settings file.
    static void installLocal(const ServiceSettings& settings);
    // Drops every instance (the next access makes a default one).
    static void reset();

    static RemoteConfigService& remoteConfig();
    static ConsentService& consent();
    static AnalyticsService& analytics();
    static AttributionService& attribution();
    static SocialService& social();
    // The settings the local implementations were installed with (defaults before that).
    static const ServiceSettings& settings();
    static void setSettings(const ServiceSettings& settings);
    // The ad network behind the game's ad client: our house network unless a test swaps it.
    static AdNetwork& ads();
    // The desktop's notifications.
    static NotificationService& notifications();
    // Reminders that outlive the game (timers of the user's session); off until installLocal.
    static ReminderTimers& reminderTimers();
    static void setReminderTimers(const ReminderTimers& timers);
    template <class T>
    static T& setNotifications(std::unique_ptr<T> s) {
        T& ref = *s;
        putNotifications(std::move(s));
        return ref;
    }

    // Replace one service; returns a reference to the installed object for tests to steer.
    template <class T>
    static T& setRemoteConfig(std::unique_ptr<T> s) {
        T& ref = *s;
        putRemoteConfig(std::move(s));
        return ref;
    }
    template <class T>
    static T& setConsent(std::unique_ptr<T> s) {
        T& ref = *s;
        putConsent(std::move(s));
        return ref;
    }
    template <class T>
    static T& setAnalytics(std::unique_ptr<T> s) {
        T& ref = *s;
        putAnalytics(std::move(s));
        return ref;
    }

    template <class T>
    static T& setAttribution(std::unique_ptr<T> s) {
        T& ref = *s;
        putAttribution(std::move(s));
        return ref;
    }

    template <class T>
    static T& setSocial(std::unique_ptr<T> s) {
        T& ref = *s;
        putSocial(std::move(s));
        return ref;
    }

    template <class T>
    static T& setAds(std::unique_ptr<T> s) {
        T& ref = *s;
        putAds(std::move(s));
        return ref;
    }

  private:
    static void putSocial(std::unique_ptr<SocialService> s);
    static void putAttribution(std::unique_ptr<AttributionService> s);
    static void putNotifications(std::unique_ptr<NotificationService> s);
    static void putAds(std::unique_ptr<AdNetwork> s);
    static void putRemoteConfig(std::unique_ptr<RemoteConfigService> s);
    static void putConsent(std::unique_ptr<ConsentService> s);
    static void putAnalytics(std::unique_ptr<AnalyticsService> s);
};

}  // namespace qm
