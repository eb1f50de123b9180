/*
 * Runs the daily puzzle calendar: a day holds three sets of questions, finishing it locks the next
 * one for some hours, and certain days add a stamp that shows a city. Entering the screen loads
 * the progress from Prefs, draws the calendar and makes a question set if none is stored; the play
 * loop then asks for questions and steps through them. devamButtonAction() moves on to the next
 * set or closes the day. Progress lives in members and in Prefs, so a change has to reach both.
 */
#include "daily/daily_puzzle_manager.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "lang/language_rules.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm {

namespace {

// These names are only the tail of the stored key: key() puts the language code in front. Changing
// one loses sight of progress that players have already saved.
constexpr const char* kCurrentDay = "DPcurrentDay";
constexpr const char* kDayFinishTime = "DPdayFinishTime";
constexpr const char* kCurrentQuestion = "DPcurrentQuestion";
constexpr const char* kCurrentSet = "DPcurrentSet";
constexpr const char* kAlertClicked = "DPalertClicked";
constexpr const char* kCollectedPulCount = "DPcollectedPulCount";
constexpr const char* kCurrentDataSet = "DPcurrentDataSet";
// A stored set that could not be read is kept here, so nothing the player had is thrown away.
constexpr const char* kUnreadableDataSet = "DPcurrentDataSetUnreadable";

constexpr Color kBlack{0.f, 0.f, 0.f, 1.f};

void readColour(FieldReader& f, const char* name, Color& out) {
    const std::string n(name);
    f.field((n + "_r").c_str(), out.r);
    f.field((n + "_g").c_str(), out.g);
    f.field((n + "_b").c_str(), out.b);
    f.field((n + "_a").c_str(), out.a);
}

void tint(Image* image, Color c) {
    if (image) image->setColor(c);
}

}  // namespace

void DailyPuzzleManager::readFields(FieldReader& f) {
    // Several screens have an "alert", a "playButton" and a "progressBarSlider", so the scene
    // names this screen's own by path.
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, SceneObject**>>{
             {"dailyPuzzleArea", &dailyPuzzleArea},
             {"daysArea", &daysArea},
             {"alert", &alert},
             {"setFinishedArea", &setFinishedArea},
             {"withPulArea", &withPulArea},
             {"withOutPulArea", &withOutPulArea},
             {"infoArea", &infoArea},
             {"earnedPulArea", &earnedPulArea},
             {"collectionArea", &collectionArea},
             {"collectionContents", &collectionContents},
             {"konfeti", &konfeti}})
        f.ref(name, *slot, true);
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, Label**>>{
             {"gunText", &gunText},
             {"setNoText", &setNoText},
             {"finishedText", &finishedText},
             {"finishAreaTitle", &finishAreaTitle},
             {"devamText", &devamText},
             {"infoText", &infoText},
             {"tamamText", &tamamText},
             {"earnedPulTitle", &earnedPulTitle}})
        f.ref(name, *slot, true);
    for (auto [name, slot] :
         std::initializer_list<std::pair<const char*, Image**>>{{"pul1", &pul1},
                                                                {"pul2", &pul2},
                                                                {"pul3", &pul3},
                                                                {"playButton", &playButton},
                                                                {"earnedPulImg", &earnedPulImg}})
        f.ref(name, *slot, true);
    f.ref("progressBarSlider", progressBarSlider, true);
    f.field("blackPul", blackPul);
    f.field("dayPeriodAsHour", dayPeriodAsHour);
    readColour(f, "dayCompleted", dayCompleted);
    readColour(f, "dayToday", dayToday);
    readColour(f, "dayDisabled", dayDisabled);
    readColour(f, "startButtonActive", startButtonActive);
    readColour(f, "startButtonDisabled", startButtonDisabled);
    readColour(f, "pulActive", pulActive);
    readColour(f, "pulPassive", pulPassive);
    readCities(f);
}

void DailyPuzzleManager::readCities(const FieldReader& f) {
    // Entries keep every language here, and start() picks one. A repeated read starts from an
    // empty list, so cities do not double. A scene without the key is accepted quietly; a value of
    // the wrong type is logged.
    cityEntries_.clear();
    if (!f.has("cities")) return;
    const auto& list = f.raw()["cities"];
    if (!list.is_array()) {
        Log::error("DailyPuzzleManager: \"cities\" is not a list; the collection stays empty");
        return;
    }
    for (const auto& c : list) {
        CityEntry e;
        if (c.is_object() && c.contains("img") && c["img"].is_string())
            e.img = c["img"].get<std::string>();
        if (c.is_object() && c.contains("names") && c["names"].is_object())
            for (const auto& [code, name] : c["names"].items())
                if (name.is_string()) e.names.emplace_back(code, name.get<std::string>());
        // Order matters, as stamp n shows the n-th city kept: leaving one out moves the later ones
        // up a place. The check on names also lets start() take names.front() without testing.
        if (e.img.empty() || e.names.empty()) {
            Log::error("DailyPuzzleManager: a city lacks its picture or its names; left out");
            continue;
        }
        cityEntries_.push_back(std::move(e));
    }
}

void DailyPuzzleManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "enterDailyPuzzleAreaButton", [this] { enterDailyPuzzleAreaButton(); });
    h.add(*this, "playButtonAction", [this] { playButtonAction(); });
    h.add(*this, "devamButtonAction", [this] { devamButtonAction(); });
    h.add(*this, "openCollectionArea", [this] { openCollectionArea(); });
    h.add(*this, "closeEarnedPulArea", [this] { closeEarnedPulArea(); });
    h.add(*this, "collectPul", [this] { collectPul(); });
    h.add(*this, "closeInfoArea", [this] { closeInfoArea(); });
}

void DailyPuzzleManager::start() {
    // Zero or a negative period would open the next day at once, so it becomes 10 hours.
    dayPeriodAsHour = dayPeriodAsHour > 0 ? dayPeriodAsHour : 10;
    anHour = 3600;
    // The city names follow the content language of this scene.
    const std::string code = language_rules::code(language_rules::contentLanguage(engine()));
    cities.clear();
    for (const CityEntry& e : cityEntries_) {
        std::string name = e.names.front().second;
        for (const auto& [c, n] : e.names)
            if (c == code) name = n;
        cities.push_back({e.img, name});
    }
}

// --- time and storage ---

double DailyPuzzleManager::now() {
    using namespace std::chrono;
    // Gives seconds since midnight on 1 January of year 1 in local time, so 01:00 on the second
    // day of that year would be 86400 + 3600 = 90000. std::tm counts years from 1900 and months
    // from 0, hence the + 1900 and + 1.
    const system_clock::time_point t = Device::now();
    const std::tm local = Device::localTime(t);
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    const auto days = (sys_days{date} - sys_days{year{1} / January / 1}).count();
    const double fraction =
        duration<double>(t.time_since_epoch() - floor<seconds>(t.time_since_epoch())).count();
    return static_cast<double>(days) * 86400.0 + local.tm_hour * 3600.0 + local.tm_min * 60.0 +
           local.tm_sec + fraction;
}

bool DailyPuzzleManager::dayOpen() const {
    // 0 means that no day has been finished yet. Otherwise the wait must be fully over: with 10
    // hours the difference has to be more than 36000 seconds.
    if (dayFinishTime == 0.0) return true;
    return now() - dayFinishTime > static_cast<double>(dayPeriodAsHour) * anHour;
}

// Each stored language code has its own calendar: with "fr" the day is stored as "frDPcurrentDay".
// After a change of code initData() has to run again before the members match.
std::string DailyPuzzleManager::key(const char* name) const {
    // The stored code itself, whatever it is; without one the bare name.
    return language_rules::storedCode(engine()) + name;
}

void DailyPuzzleManager::storeInt(const char* name, int value) {
    engine().prefs().setInt(key(name), value);
}

void DailyPuzzleManager::initData() {
    // Overwrites the members with what is stored, so a change that has not reached Prefs is lost
    // here. With nothing stored the player is on day 1, set 1, question 1.
    Prefs& prefs = engine().prefs();
    currentDay = prefs.getInt(key(kCurrentDay), 1);
    currentQuestion = prefs.getInt(key(kCurrentQuestion), 1);
    currentSet = prefs.getInt(key(kCurrentSet), 1);
    alertClicked = prefs.getInt(key(kAlertClicked), 0);
    collectedPulCount = prefs.getInt(key(kCollectedPulCount), 0);

    // A 32-bit float keeps the moment only to about an hour; the exact text comes first.
    dayFinishTime = prefs.getFloat(key(kDayFinishTime), 0.f);
    // For years around 2020 the value is near 6.4e10, where neighbouring floats are 4096 seconds
    // apart, so the rounded moment can be about 34 minutes off.
    const std::string exact = prefs.getString(key(kExactFinishTimeKey));
    if (!exact.empty()) {
        char* end = nullptr;
        const double v = std::strtod(exact.c_str(), &end);
        if (end && *end == '\0' && v >= 0.0)
            dayFinishTime = v;
        else
            Log::warn("DailyPuzzleManager: the stored finishing moment \"" + exact +
                      "\" is not a number; the rounded one is used");
    }

    const std::string setKey = key(kCurrentDataSet);
    if (!prefs.hasKey(setKey)) {
        currentDataSet.reset();
        return;
    }
    const std::string text = prefs.getString(setKey);
    std::string why;
    if (auto set = DPGenerator::DailyPuzzleSet::fromJson(text, &why)) {
        currentDataSet = std::move(set);
        return;
    }
    // Keep the unreadable text aside and free the key, so the fresh set made next is stored.
    Log::error("DailyPuzzleManager: the stored daily puzzle set cannot be read (" + why +
               "); it is kept under " + key(kUnreadableDataSet) + " and a new set is made");
    // The key has to go because initTodaysPuzzles() writes a new set only when the key is absent.
    prefs.setString(key(kUnreadableDataSet), text);
    prefs.deleteKey(setKey);
}

// --- the calendar screen ---

void DailyPuzzleManager::enterDailyPuzzleAreaButton() {
    // Stored before initTodaysPuzzles(), whose initData() reads alertClicked back from Prefs and
    // would otherwise bring back the old value.
    alertClicked = 1;
    storeInt(kAlertClicked, 1);
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->playButtonSound();
    initTodaysPuzzles();
    if (gm) {
        show(gm->get<GameButtonsManager>().mainScreenObject(), false);
        show(gm->haneScreen, false);
    }
    show(dailyPuzzleArea, true);
    if (gm) {
        show(gm->get<GameButtonsManager>().backOfMain(), true);
        logFailure("ERR: ", [&] { gm->get<GameButtonsManager>().showCornerButtons(false); });
    }
    show(alert, false);
    init3Puls();
}

void DailyPuzzleManager::initTodaysPuzzles() {
    initData();
    initDays();
    // playButtonAction() reads this flag instead of the clock, so the button's answer agrees with
    // the colour given to it here.
    isPlayable = dayOpen();
    tint(playButton, isPlayable ? startButtonActive : startButtonDisabled);
    if (!currentDataSet) {
        GlobalManager* gm = GlobalManager::instance;
        if (gm) {
            DPGenerator generator(gm->get<QuestionBase>(), engine().random());
            currentDataSet = generator.generate();
            if (currentDataSet) print();
        }
    }
    Prefs& prefs = engine().prefs();
    const std::string setKey = key(kCurrentDataSet);
    // A stored set is never overwritten: the day keeps its questions until it is finished.
    if (currentDataSet && !prefs.hasKey(setKey)) prefs.setString(setKey, currentDataSet->toJson());
}

void DailyPuzzleManager::print() const {
    GlobalManager* gm = GlobalManager::instance;
    if (!currentDataSet || !gm) return;
    for (const auto& p : currentDataSet->set1) {
        ignoreFailure([&] {
            const Question q = gm->get<QuestionBase>().getQuestion(p.haneNo, p.questionIndex);
            Log::debug("Q: " + q.question);
            Log::debug("A: " + q.answer);
            Log::debug("---");
        });
    }
}

void DailyPuzzleManager::initDays() {
    // finishDay() only counts up, so after the last day currentDay is kCalendarDays + 1 and the
    // calendar starts again from 1 here.
    if (currentDay > kCalendarDays) {
        currentDay = 1;
        storeInt(kCurrentDay, 1);
    }
    const bool open = dayOpen();
    // While the next day is locked the title names the one just finished: currentDay 5 gives 4.
    // After the wrap currentDay 1 has no day before it and stays 1.
    const int titleDay = open ? currentDay : (currentDay == 1 ? 1 : currentDay - 1);
    setText(gunText, LanguageManager::getDay(titleDay));

    // Stamps belong to days 1, 7 and the last, so the first two light up once currentDay reaches 2
    // and 8. The third stays passive because finishing the last day takes currentDay back to 1.
    tint(pul1, currentDay >= 2 ? pulActive : pulPassive);
    tint(pul2, currentDay >= 8 ? pulActive : pulPassive);
    tint(pul3, pulPassive);

    if (daysArea) {
        int k = 1;
        for (const auto& cell : daysArea->children()) {
            // On an open day 3, cells 1 and 2 are completed, 3 is today and the rest are disabled;
            // while day 3 is locked its cell is disabled too.
            Color c = dayDisabled;
            if (k == currentDay)
                c = open ? dayToday : dayDisabled;
            else if (k < currentDay)
                c = dayCompleted;
            colourDay(cell.get(), c);
            ++k;
        }
    }
    if (progressBarSlider)
        progressBarSlider->setValue(static_cast<float>(currentDay) / kCalendarDays);
}

void DailyPuzzleManager::colourDay(SceneObject* cell, Color c) {
    if (!cell) return;
    if (auto* image = cell->getComponent<Image>()) image->setColor(c);
}

void DailyPuzzleManager::playButtonAction() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->playButtonSound();
    if (!isPlayable) {
        showInfo(LanguageManager::getYarinBuradaOlacak(currentDay));
        return;
    }
    if (!currentDataSet) {
        // Without puzzles to draw from the day cannot be played; say so instead of starting.
        showInfo(LanguageManager::getNoDailyPuzzle());
        return;
    }
    // 0 only stands between a set's end and the next set's first question, within one frame;
    // a game that stopped right there goes on with that first question.
    if (currentQuestion < 1) {
        currentQuestion = 1;
        storeInt(kCurrentQuestion, 1);
    }
    // Set before startGame() so that whatever it runs already finds the daily mode on;
    // devamButtonAction() clears it at the end of the day.
    dailyPuzzleActivated = true;
    if (gm) {
        gm->startGame();
        gm->setLevelText();
    }
}

void DailyPuzzleManager::showInfo(const std::string& text) {
    setText(infoText, text);
    setText(tamamText, LanguageManager::getTamam());
    show(infoArea, true);
}

void DailyPuzzleManager::closeInfoArea() {
    show(infoArea, false);
}

// --- the play loop's questions ---

std::optional<Question> DailyPuzzleManager::getQuestion() const {
    if (!currentDataSet || currentSet < 1 || currentSet > kSetCount) return std::nullopt;
    const auto& list = currentSet == 1   ? currentDataSet->set1
                       : currentSet == 2 ? currentDataSet->set2
                                         : currentDataSet->set3;
    // Questions count from 1 and the list from 0. Between two sets currentQuestion is 0, which
    // gives -1 and is caught by the range check.
    const int at = currentQuestion - 1;
    if (at < 0 || at >= static_cast<int>(list.size())) return std::nullopt;
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return std::nullopt;
    const auto& p = list[static_cast<size_t>(at)];
    std::optional<Question> q;
    logFailure("DailyPuzzleManager: ",
               [&] { q = gm->get<QuestionBase>().getQuestion(p.haneNo, p.questionIndex); });
    return q;
}

int DailyPuzzleManager::getSetQuestionCount() const {
    // Sets 1 and 2 have 7 questions and set 3 has 2, which makes 16 a day. getQuestion() checks
    // the real length of the list, not this number.
    return currentSet == 3 ? 2 : 7;
}

bool DailyPuzzleManager::isSetFinish() const {
    return currentQuestion >= getSetQuestionCount();
}

bool DailyPuzzleManager::isDayFinish() const {
    // The same test as the first branch of devamButtonAction(), set 3 with question 2 or more; the
    // two must stay in step, or the finish panel and its button would disagree.
    return currentSet > 2 && currentQuestion > 1;
}

void DailyPuzzleManager::nextQuestion() {
    ++currentQuestion;
    storeInt(kCurrentQuestion, currentQuestion);
}

// --- the end of a set ---

void DailyPuzzleManager::initFinishArea() {
    setText(finishAreaTitle, LanguageManager::getDay(currentDay));
    // Must run before finishDay(), which moves currentDay on and sets currentSet back to 1;
    // afterwards neither the stamp test nor the title would fit the day just played.
    const bool stamp =
        isDayFinish() && (currentDay == 1 || currentDay == 7 || currentDay == kCalendarDays);
    show(withPulArea, stamp);
    show(withOutPulArea, !stamp);
    setText(setNoText, std::to_string(currentSet) + "/3");
    setText(finishedText, LanguageManager::getTamamlandi());
    setText(devamText, LanguageManager::getDevam());
}

void DailyPuzzleManager::devamButtonAction() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->playButtonSound();
    // The end of the day is tested first, because question 2 of set 3 also satisfies the
    // end-of-set test below and would lead on to a set 4.
    if (currentSet >= 3 && currentQuestion >= 2) {
        // Kept now because finishDay() and initTodaysPuzzles() take currentDay from the last day
        // back to 1, and showEarnedPulArea() could not tell it any more.
        const bool is28 = currentDay == kCalendarDays;
        show(setFinishedArea, false);
        dailyPuzzleActivated = false;
        if (gm) {
            show(gm->haneAlert, true);
            show(konfeti, true);
            gm->mainMenu();
            gm->get<AnimationManager>().hideshowall(1.f);
        }
        // finishDay() drops the played set and stores the new day; initTodaysPuzzles() then loads
        // that state, redraws the calendar and makes the next set.
        finishDay();
        initTodaysPuzzles();
        Scheduler& s = engine().scheduler();
        // The rewards follow one another: diamonds after 1 second, the stamp after 2, the end of
        // konfeti after 4. Each earlier task is stopped first, so that a second press does not
        // leave two running.
        diamondTask_.stop();
        diamondTask_ = s.after(
            1.0, [this] { payDiamonds(); }, this);
        pulTask_.stop();
        pulTask_ = s.after(
            2.0, [this, is28] { showEarnedPulArea(is28); }, this);
        konfetiTask_.stop();
        konfetiTask_ = s.after(
            4.0, [this] { show(konfeti, false); }, this);
        // The stamp is not counted until 2 seconds later, so this still draws the old count;
        // closeEarnedPulArea() draws again.
        init3Puls();
        return;
    }
    if (currentQuestion >= getSetQuestionCount()) {
        ++currentSet;
        // From 0, nextQuestion() gives 1, the first question of the new set.
        currentQuestion = 0;
        storeInt(kCurrentSet, currentSet);
        storeInt(kCurrentQuestion, currentQuestion);
        show(setFinishedArea, false);
        if (gm) {
            gm->setLevelText();
            gm->get<LevelManager>().setHaneText();
            show(gm->shuffleButton, true);
            gm->get<AnimationManager>().hideshowall(1.f);
            gm->goNext();
            gm->calculateProgressBar(0);
            show(gm->progressBarEffect, false);
            gm->get<DiamondManager>().increaseDiamond(kSetReward);
            gm->playCoinSound();
            effectTask_.stop();
            effectTask_ = engine().scheduler().after(
                0.6, [gm] { show(gm->diamondEffect, true); }, this);
        }
    }
}

void DailyPuzzleManager::payDiamonds() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    show(gm->diamondEffect, true);
    gm->get<DiamondManager>().increaseDiamond(kSetReward);
    gm->playCoinSound();
}

void DailyPuzzleManager::finishDay() {
    Prefs& prefs = engine().prefs();
    dayFinishTime = now();
    // The float and the exact text are both written, and initData() prefers the text. At this size
    // a double still resolves well below a millisecond, so the three decimals carry real
    // precision.
    prefs.setFloat(key(kDayFinishTime), static_cast<float>(dayFinishTime));
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.3f", dayFinishTime);
    prefs.setString(key(kExactFinishTimeKey), exact);
    ++currentDay;
    storeInt(kCurrentDay, currentDay);
    currentQuestion = 1;
    currentSet = 1;
    storeInt(kCurrentQuestion, 1);
    storeInt(kCurrentSet, 1);
    ignoreFailure([&] {
        // Without the set key a fresh set is stored for the next day. Without the alert key
        // initData() reads 0, so the alert can show again when that day opens.
        prefs.deleteKey(key(kCurrentDataSet));
        prefs.deleteKey(key(kAlertClicked));
    });
    currentDataSet.reset();
}

// --- stamps ---

void DailyPuzzleManager::collectPul() {
    ++collectedPulCount;
    storeInt(kCollectedPulCount, collectedPulCount);
}

void DailyPuzzleManager::showEarnedPulArea(bool is28) {
    // finishDay() has already moved on, so 2 and 8 mean that days 1 and 7 were finished. The last
    // day wraps to 1 and comes in as is28.
    if (!is28 && currentDay != 2 && currentDay != 8) return;
    collectPul();
    // The count was raised just above, so it is the number of this stamp and the index is one
    // less: stamp 4 shows cities[3]. With too few cities the stamp still counts and only the panel
    // is left out.
    const size_t at = static_cast<size_t>(collectedPulCount - 1);
    if (at >= cities.size()) {
        Log::warn("DailyPuzzleManager: stamp " + std::to_string(collectedPulCount) +
                  " has no city; no stamp panel");
        return;
    }
    setText(earnedPulTitle, cities[at].name);
    if (earnedPulImg) {
        earnedPulImg->setSprite(cities[at].img);
        earnedPulImg->setColor(pulActive);
    }
    show(earnedPulArea, true);
}

void DailyPuzzleManager::closeEarnedPulArea() {
    show(earnedPulArea, false);
    show(konfeti, false);
    init3Puls();
}

void DailyPuzzleManager::init3Puls() {
    // A calendar shows three cities at a time, picked by whole division: with 4 stamps 4 / 3 * 3 =
    // 3, so cities[3] to cities[5]. pastCities demands that the whole group exists, which keeps
    // the index below in range.
    Image* puls[3] = {pul1, pul2, pul3};
    // Past the cities of five calendars every stamp of the calendar shows black.
    const bool pastCities = collectedPulCount >= 15 ||
                            static_cast<size_t>((collectedPulCount / 3) * 3 + 3) > cities.size();
    for (int i = 0; i < 3; ++i) {
        if (!puls[i]) continue;
        if (pastCities) {
            puls[i]->setSprite(blackPul);
            puls[i]->setColor(kBlack);
            continue;
        }
        const size_t city = static_cast<size_t>((collectedPulCount / 3) * 3 + i);
        puls[i]->setSprite(cities[city].img);
    }
}

// --- the collection ---

void DailyPuzzleManager::openCollectionArea() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->playButtonSound();
    initCollection();
    show(dailyPuzzleArea, false);
    show(collectionArea, true);
}

void DailyPuzzleManager::initCollection() {
    if (!collectionContents) return;
    int r = 0;
    for (const auto& row : collectionContents->children()) {
        for (int side = 1; side <= 2; ++side) {
            SceneObject* slot = row->findChild(std::to_string(side));
            if (!slot) continue;
            // Two slots a row, counted from 1: the fourth row has r = 3 and holds numbers 7 and 8.
            // r goes up for every row, even one without slots, so the numbers follow the layout.
            const int s = 2 * r + side;
            Image* image = slot->getComponent<Image>();
            Label* text = slot->getComponentInChildren<Label>();
            const bool earned = s <= collectedPulCount && static_cast<size_t>(s) <= cities.size();
            if (earned) {
                const City& city = cities[static_cast<size_t>(s - 1)];
                if (image) {
                    image->setSprite(city.img);
                    image->setColor(pulActive);
                }
                setText(text, city.name);
            } else {
                if (image) {
                    image->setSprite(blackPul);
                    image->setColor(kBlack);
                }
                setText(text, "?");
            }
        }
        ++r;
    }
}

// --- alert ---

void DailyPuzzleManager::checkButtonAlert() {
    // Works on the members as they stand and loads nothing; the alert shows for an open day whose
    // screen has not been entered yet.
    show(alert, dayOpen() && alertClicked == 0);
}

// --- helpers ---

void DailyPuzzleManager::show(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void DailyPuzzleManager::setText(Label* label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace qm
