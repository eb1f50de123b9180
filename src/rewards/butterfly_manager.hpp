#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

class SceneObject;
class Label;

// The butterfly event: once a player has answered enough questions, a butterfly now and then
// flies onto the play screen and stays a few seconds; a right answer meanwhile catches it.
// Catches are counted for good (a prize at the target) and, while the gift is on, fill a gift
// box that counts down and then opens for its diamonds, doubled by a rewarded video.
class ButterflyManager : public Component {
  public:
    static constexpr int STATE_DISABLED = 0;
    static constexpr int STATE_STARTED = 1;
    static constexpr int STATE_STAYING = 2;
    static constexpr int STATE_EXITING = 3;
    static constexpr int TARGET_PRIZE = 1000;

    const char* typeName() const override { return "ButterflyManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;

    void resetCounter();
    void startProcess();
    void successAction();
    void setText();
    void clickEvent();
    void claim(int amount);
    void claimNormal() { claimOnce(currentDiamondGift); }
    void claim2x();
    void closeNoInternetBox();

    // The box countdown's text: minutes and seconds, "01:00", "00:09".
    static std::string boxCountdownText(int seconds);

    // Answers whether the game can reach the outside; the default is a GET of the probe address
    // (a setting whose default is our own game server). Tests put their own answer here.
    std::function<void(std::function<void(bool)>)> probe;

    int collectedButterflies = 0;
    int state = STATE_DISABLED;
    double time = 0;
    int counter = 0;
    int counterRound = 0;
    int currentDiamondGift = 0;
    int giftBoxAppear = 0;
    bool boxReady = false;
    bool noInternetBoxShown = false;
    TaskHandle crExit, giftCountDownCR, shakeBoxCR;
    Label* giftCountDownText = nullptr;

    SceneObject* butterfly = nullptr;
    SceneObject* bfStartPoint = nullptr;
    SceneObject* bfStayPoint = nullptr;
    SceneObject* bfAwayPoint = nullptr;
    SceneObject* pointUp = nullptr;
    SceneObject* butterflyEarnParticle = nullptr;
    Label* collectedButterfliesText = nullptr;
    SceneObject* butterflyGiftArea = nullptr;
    SceneObject* earningPanel = nullptr;
    SceneObject* butterflyGiftNotOpened = nullptr;
    SceneObject* butterflyGiftOpened = nullptr;
    SceneObject* bfNoInternetBox = nullptr;

    // The attribution tokens of the three milestones (settings).
    std::string targetToken = "bft050", token45 = "bft045", token100 = "bft100";

  private:
    // The panels' fixed words in the player's language.
    void localize();
    void startAction();
    void exitAction();
    void clearAction();
    void collect();
    void eventCall(const std::string& token);
    void startBoxCountdown();
    void showBoxTime(int seconds);
    void shakeGift(SceneObject* gift, int steps);
    void placeCopy(SceneObject* original, SceneObject* at, float scale);
    // The reward panel's buttons act once per opening.
    void claimOnce(int amount);
    int opening_ = 0;
    int paidOpening_ = -1;
    int boxSeconds_ = 0;
};

}  // namespace qm
