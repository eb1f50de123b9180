#pragma once
#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

class Label;
class Slider;
class SceneObject;

// Score keeping: every question starts worth `levelPointStartVal` points and loses
// `levelPointReduceVal` every 2 seconds of real time until it is answered. A right answer moves
// its worth into the score step by step; the score is stored at every step, shown on the play
// screen and the main menu, and sent to the game server with every third update and on every
// return to the main menu.
class ScoreManager : public Component {
  public:
    static constexpr double kReduceSeconds = 2.0;
    // Seconds between two steps of the count-up after a right answer.
    static constexpr double kStepSeconds = 0.05;
    // How long one score star takes from the answer to the score label.
    static constexpr double kStarFlightSeconds = 0.45;

    const char* typeName() const override { return "ScoreManager"; }
    void readFields(FieldReader& f) override;
    void onDestroy() override;

    int levelPointStartVal = 100;
    int levelPointReduceVal = 10;
    int levelPoint = 0;
    int count = 0;
    Slider* levelPointProgressBarSlider = nullptr;
    Label* scoreText = nullptr;
    Label* scoreTextMain = nullptr;
    SceneObject* starAnimContainer = nullptr;
    // One star flies from the answer to the score label for every step of the count-up.
    SceneObject* starStartPoint = nullptr;
    SceneObject* starEndPoint = nullptr;
    SceneObject* scoreStar = nullptr;
    TaskHandle levelPointCrt;

    void refreshAndStartlevelPointTimer();
    void gainScore();
    void stoplevelPointTimer();
    // Stores and shows the score; sends it when noControl is set or every third call.
    void updateScore(bool noControl);
    void addScore(int points);
    void reduceLevelPoint();
    void refreshScoreText();
    void updateLocalScore(int value);
    void checkCountdownArea(int val);
    float getSliderVal() const;
    void applyLevelPointSlider();

  private:
    void tick();
    void flyStar(int step);
    TaskHandle countUp_;
};

}  // namespace qm
