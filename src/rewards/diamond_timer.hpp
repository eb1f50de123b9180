#pragma once
#include <string>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

class SceneObject;
class Label;

// The diamond box of the play screen: when remote values switch it on for this edition, it shows
// up a while after play starts with a multiplier and a seconds countdown, and goes away when the
// countdown ends or the question changes. Tapping it plays a rewarded video that pays a fixed
// amount; then the cycle starts again.
class DiamondTimer : public Component {
  public:
    const char* typeName() const override { return "DiamondTimer"; }
    void readFields(FieldReader& f) override;
    void start() override;

    // A new box cycle: every start of the play screen, and the end of every disappearance.
    void startProcess();
    // A question was laid out: a box on screen goes away.
    void nextLevelAction();
    // The box's video was watched to the end: pay (at most once a second) and go away.
    void earnAndDisappear();
    int getDiamondAmount() const;
    void disappearAction();

    // The stay countdown's text for a number of seconds left: "00:45", "00:09".
    static std::string countdownText(int seconds);

    SceneObject* theArea = nullptr;
    SceneObject* risingAmount = nullptr;  // copied at each payment to show the amount
    Label* countDownText = nullptr;
    Label* constantText = nullptr;
    double appearTime = 0;
    double countdownTime = 0;
    bool appeared = false;
    TaskHandle processAppearCR;
    TaskHandle processCountDownCR;

  private:
    void stopCountdowns();
    void appear();
    void showSecondsLeft();
    // Game time of the last payment; the scene's start counts as one.
    double generateTime_ = 0;
};

}  // namespace qm
