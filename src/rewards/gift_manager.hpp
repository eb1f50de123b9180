#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

class SceneObject;
class Label;

// The two diamond gifts. The main gift of the main menu is a streak on the game server's clock:
// each claim pays the day's diamonds and moves to the next day; the next claim opens one period
// later and stays open for one more period, after which the streak starts again at day 1. The
// in-game gift is a box that drops onto the play screen a while after play starts and opens
// after a number of further questions. A rewarded video doubles either.
class GiftManager : public Component {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    const char* typeName() const override { return "GiftManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;

    // --- main gift ---
    void setData();
    void checkMainGift(TimePoint now);
    void setNextMainGifTime(TimePoint serverNow);
    void setGiftReady(bool ready);
    void applyMainDailyGift();
    void toplaAction();
    void x2Action();
    void toplaActionAds();
    // The popup's close button (and the back key): the claimed day is already counted, so a
    // gift still owed is paid plainly rather than lost; a video on the screen pays it instead.
    void closeMainGiftPopup();
    // The popup of the main gift in use (the video-only one when the remote switch says so).
    SceneObject* popup() const;
    // "dd.MM.yyyy HH:mm:ss" in UTC both ways; nullopt for text that does not match.
    static std::string formatGiftTime(TimePoint t);
    static std::optional<TimePoint> parseGiftTime(const std::string& text);
    // The diamonds of a gift day (day 40 and later pay the 40th value).
    int giftValueOfDay(int day) const;

    // --- in-game gift ---
    void startGiftProcess();
    void showGiftBox();
    void nextQuestionAction();
    void starAction();
    void applyGift();
    void inGameToplaAction();
    void x2ActionInGame();
    void inGameToplaActionADS();
    void hideInGameDiamondArea();
    void hideVideoDiamondArea();

    int REWARD_TIME_AS_SECONDS = 82800;
    bool giftReady = false;
    int currentDiamondVal = 0;
    bool inProgress = false;
    int tryCount = 0;
    std::vector<int> mainGiftVals;
    int giftCount = 0;
    int theGiftVal = 0;
    int giftIntervalAsSecs = 0;
    int giftQuestionQLimit = 0;
    int secs = 0;
    bool giftTimerAction = true;
    TaskHandle giftTimerCR;

    SceneObject* mainGiftArea = nullptr;
    Label* mainGiftDayText = nullptr;
    SceneObject* diamondAreaADS = nullptr;
    SceneObject* diamondAreaADSONLYADS = nullptr;
    SceneObject* giftInfo = nullptr;
    Label* giftInfoTitle = nullptr;
    Label* giftInfoDesc = nullptr;
    SceneObject* giftArea = nullptr;
    Label* giftText = nullptr;
    SceneObject* diamondEarnInGameArea = nullptr;
    SceneObject* starEnd = nullptr;

    // The server time of the last start call, when it was valid (the server client sets it).
    std::optional<TimePoint> serverTime;
    // Asks the game server for its time and then stores the next due time; until the server
    // client provides it, the claim stays open (the gift stays ready) and a line is logged.
    std::function<void()> saveNextMainGiftTime;

  private:
    void payMainGift(int amount, SceneObject* effect, const char* event);
    void payInGameGift(int amount, const char* event);
    void startGuard();
    void hideOrLog(SceneObject* o);
    TaskHandle guard_;
    int guardCount_ = 0;
    // A claimed main gift not paid yet; the popup's buttons and the video pay it once.
    bool mainGiftOwed_ = false;
    // The in-game box can be paid once per drop.
    bool inGameOwed_ = false;
    bool onlyAds_ = false;
};

}  // namespace qm
