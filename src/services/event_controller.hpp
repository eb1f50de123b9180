#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"
#include "services/analytics/analytics_service.hpp"

namespace qm {

class ServiceSettings;

// Sends the game's named events to the analytics service and its attribution events, many of
// them milestones that go out once per install. A call never waits and never throws.
class EventController : public Component {
  public:
    // Question counts and rewarded-video counts that are attribution milestones.
    static constexpr int kLevelMilestones[] = {5,   10,  20,  30,  40,  50,  60,  70,
                                               80,  90,  100, 120, 150, 200, 250, 300,
                                               350, 400, 500, 600, 700, 800, 900, 1000};
    static constexpr int kRewardedMilestones[] = {2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    static constexpr const char* kOnceKeyPrefix = "ADJUSTEVENT_";

    const char* typeName() const override { return "EventController"; }
    void start() override;

    int rwdCompleted = 0;
    int playTime = 0;

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const AnalyticsParams& params);

    // A one-time attribution event: sent the first time only (a marker in Prefs remembers it).
    void eventCall(const std::string& token);
    // An attribution event sent every time.
    void eventCallNoUnique(const std::string& token);
    // The question count rose to `level`: the every-question event, and its milestone if any.
    void trackLevel(int level);
    // A rewarded video paid: the every-question event, then the rewarded count and milestones.
    void trackRewardedCompleted();
    void increaseRewarded();
    void increaseAndTrackRewarded();

    // The token of an attribution role ("everyQuestion", "question5", "rewarded2",
    // "butterflyTarget", ...): the "attributionTokens" setting of that role, or this install's
    // default. Tokens are identifiers for the service and never shown.
    static std::string token(const ServiceSettings& settings, std::string_view role);
    // Six lower-case letters and digits made from the role (twelve for "app").
    static std::string defaultToken(std::string_view role);

  private:
    std::string tokenFor(std::string_view role);
};

}  // namespace qm
