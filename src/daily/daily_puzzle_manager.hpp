#pragma once
#include <optional>
#include <string>
#include <vector>

#include "daily/dp_generator.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"
#include "game/question.hpp"

namespace qm {

class SceneObject;
class Label;
class Image;
class Slider;

// The daily puzzle: a calendar of 28 days, three sets a day (7, 7 and 2 questions) drawn by
// DPGenerator, 20 diamonds a finished set and a city stamp for finishing days 1, 7 and 28. The
// next day opens 10 hours after the last one was finished, by the device's clock. Every stored
// value sits under the stored language code, so each language has its own calendar.
//
// While `dailyPuzzleActivated` is set, the play screen takes its questions from getQuestion.
class DailyPuzzleManager : public Component {
  public:
    static constexpr int kCalendarDays = 28;
    static constexpr int kSetCount = 3;
    static constexpr int kSetReward = 20;

    // A stamp of the collection: its picture and the city's name in the player's language.
    struct City {
        std::string img;
        std::string name;
    };

    const char* typeName() const override { return "DailyPuzzleManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;

    // --- state (mirrors of the stored values) ---
    int currentDay = 1;
    int currentQuestion = 1;
    int currentSet = 1;
    int alertClicked = 0;
    int collectedPulCount = 0;
    // Seconds from 0001-01-01 00:00 local time to the moment the last day was finished.
    double dayFinishTime = 0.0;
    std::optional<DPGenerator::DailyPuzzleSet> currentDataSet;
    int dayPeriodAsHour = 10;
    int anHour = 3600;
    bool isPlayable = false;
    // True while the daily puzzle mode owns the play screen.
    bool dailyPuzzleActivated = false;
    std::vector<City> cities;

    // --- scene objects ---
    SceneObject* dailyPuzzleArea = nullptr;
    SceneObject* daysArea = nullptr;
    Image* pul1 = nullptr;
    Image* pul2 = nullptr;
    Image* pul3 = nullptr;
    std::string blackPul;
    SceneObject* alert = nullptr;
    Label* gunText = nullptr;
    Image* playButton = nullptr;
    Slider* progressBarSlider = nullptr;
    SceneObject* setFinishedArea = nullptr;
    SceneObject* withPulArea = nullptr;
    SceneObject* withOutPulArea = nullptr;
    Label* setNoText = nullptr;
    Label* finishedText = nullptr;
    Label* finishAreaTitle = nullptr;
    Label* devamText = nullptr;
    SceneObject* infoArea = nullptr;
    Label* infoText = nullptr;
    Label* tamamText = nullptr;
    SceneObject* earnedPulArea = nullptr;
    Label* earnedPulTitle = nullptr;
    Image* earnedPulImg = nullptr;
    SceneObject* collectionArea = nullptr;
    SceneObject* collectionContents = nullptr;
    SceneObject* konfeti = nullptr;
    Color dayCompleted, dayToday, dayDisabled, startButtonActive, startButtonDisabled, pulActive,
        pulPassive;

    // --- buttons ---
    void enterDailyPuzzleAreaButton();
    void playButtonAction();
    void devamButtonAction();
    void openCollectionArea();
    void closeEarnedPulArea();
    void collectPul();
    void closeInfoArea();

    // --- used by the play loop and the menus ---
    void initData();
    void checkButtonAlert();
    // The question of the current set under `currentQuestion`, or none without a set.
    std::optional<Question> getQuestion() const;
    int getSetQuestionCount() const;
    bool isSetFinish() const;
    bool isDayFinish() const;
    void nextQuestion();
    void initFinishArea();

    // --- steps of the calendar ---
    void initTodaysPuzzles();
    void initDays();
    void init3Puls();
    void initCollection();
    void finishDay();
    void showEarnedPulArea(bool is28);

    // Whether the current day is open: never finished, or finished over 10 hours ago.
    bool dayOpen() const;
    // Now by the device's local clock, in seconds from 0001-01-01 00:00.
    static double now();
    // The stored key of a name: the stored language code, then the name.
    std::string key(const char* name) const;
    // The collection's stored key of the exact finishing moment, read before the float key.
    static constexpr const char* kExactFinishTimeKey = "DPdayFinishTimeExact";

  private:
    void readCities(const FieldReader& f);
    // The clues and answers of the first set, to the debug log.
    void print() const;
    void storeInt(const char* name, int value);
    void colourDay(SceneObject* cell, Color c);
    void showInfo(const std::string& text);
    void payDiamonds();
    static void show(SceneObject* o, bool on);
    static void setText(Label* label, const std::string& text);

    // City entries as the scene gives them: a picture and a name per language code.
    struct CityEntry {
        std::string img;
        std::vector<std::pair<std::string, std::string>> names;
    };
    std::vector<CityEntry> cityEntries_;
    TaskHandle diamondTask_;
    TaskHandle pulTask_;
    TaskHandle konfetiTask_;
    TaskHandle effectTask_;
};

}  // namespace qm
