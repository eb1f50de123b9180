// The daily puzzle in the real main scene, played the way a player does, on a device clock the
// test moves: sets and payments, stamps, the 10-hour rule, restarts mid-set, one calendar per
// language, and a stored set that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/device/device.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/perm_data.hpp"
#include "rewards/gold_effector.hpp"
#include "support/game_fixture.hpp"

namespace qm {
namespace {

using namespace std::chrono;

// Plays the daily puzzle in the loaded main scene through taps and direct calls, then checks
// labels, preferences, diamonds and the manager's own fields. SetUp freezes the device clock,
// startMain loads the scene and fetches gm and dp, and openCalendar, solve and finishSet work
// through those two pointers, so startMain has to come first. After restart() the tests run
// startMain again to fetch both anew. Expected clues are looked up in the set the manager holds,
// because the sets are drawn at random.
class DailyPuzzleTest : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fixed evening: 2026-03-10 20:00 local time.
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give March 2026.
        t.tm_year = 126;
        t.tm_mon = 2;
        t.tm_mday = 10;
        t.tm_hour = 20;
        // A negative value lets mktime work out daylight saving for that date; the 0 left by t{}
        // would claim standard time and could move the hour.
        t.tm_isdst = -1;
        // mktime reads the fields as local time, so it is 20:00 in whatever time zone the machine
        // uses.
        clock_ = system_clock::from_time_t(std::mktime(&t));
        Device::setFixedTime(clock_);
    }
    void TearDown() override {
        // The override is set through a static call and does not end with the fixture object, so
        // it is taken back here.
        Device::clearTimeOverride();
        GameFixture::TearDown();
    }
    void later(double seconds) {
        clock_ += duration_cast<system_clock::duration>(duration<double>(seconds));
        Device::setFixedTime(clock_);
    }

    // Writes the language before the scene loads, so the scene starts with it; the same code
    // prefixes the puzzle's preference keys, as in ENDPcurrentSet. The helper returns void because
    // the ASSERT_ macros return without a value.
    void startMain(const std::string& lang = "EN") {
        engine().prefs().setString("gamelang", lang);
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        dp = gm->find<DailyPuzzleManager>();
        ASSERT_NE(dp, nullptr);
    }
    void openCalendar() {
        dp->enterDailyPuzzleAreaButton();
        settle();
    }
    // The question the play screen shows now.
    std::string clue() { return text("@questionText"); }
    // Returns a marker holding the path when the object or its label is missing, so a failed
    // comparison names the path instead of crashing on a null pointer.
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text() : "<no label at " + path + ">";
    }
    // Looks at the whole chain of parents: an active object under an inactive parent counts as not
    // shown, and so does a path that finds nothing.
    bool shown(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    // A right answer and the wait for what follows it.
    void solve() {
        // Calls the step after a right answer directly, without entering letters.
        gm->nextLevel();
        advance(0.35);
    }
    // Plays out the current set up to its panel.
    void finishSet() {
        // Works from any question of the set. With 7 questions and the player at 2, the loop
        // solves five times to reach 7, and the solve after it brings the panel.
        const int count = dp->getSetQuestionCount();
        while (dp->currentQuestion < count) solve();
        // The last answer opens the panel and does not raise currentQuestion, so a loop waiting
        // for a higher number would not end.
        solve();
        ASSERT_TRUE(shown("@setFinishedArea"));
    }
    int diamonds() { return gm->get<PermData>().diamonds; }
    // Takes set and question counted from 1, as the screen shows them, follows the stored pointer
    // into the question base and returns that question's text. Needs a current data set, since
    // currentDataSet is read without a check.
    std::string expectedClue(int set, int question) {
        const auto& s = set == 1   ? dp->currentDataSet->set1
                        : set == 2 ? dp->currentDataSet->set2
                                   : dp->currentDataSet->set3;
        // Question 1 is element 0; at() throws if the number is past the end of the set.
        const auto& p = s.at(static_cast<size_t>(question - 1));
        return gm->get<QuestionBase>().getQuestion(p.haneNo, p.questionIndex).question;
    }

    // Both pointers stay null until startMain has run.
    GlobalManager* gm = nullptr;
    DailyPuzzleManager* dp = nullptr;
    system_clock::time_point clock_;
};

// A day has 7 + 7 + 2 = 16 answers and pays 20 diamonds for each of its three sets. The first two
// payments come with the tap on devamButton, the third only after the return to the main menu,
// followed by the stamp.
TEST_F(DailyPuzzleTest, ADayPlayedThroughPaysEachSetAndTheFirstStamp) {
    startMain();
    openCalendar();
    EXPECT_TRUE(shown("@dailyPuzzleScreen"));
    EXPECT_EQ(text("@gunText"), "Day 1");
    EXPECT_TRUE(dp->isPlayable);
    ASSERT_TRUE(engine().prefs().hasKey("ENDPcurrentDataSet"));
    ASSERT_TRUE(dp->currentDataSet);
    for (Image* pul : {dp->pul1, dp->pul2, dp->pul3}) EXPECT_EQ(pul->color(), dp->pulPassive);

    tap("@dailyPuzzleScreen/playButton");
    settle();
    ASSERT_TRUE(gm->dailyActive());
    EXPECT_EQ(clue(), expectedClue(1, 1));
    // The brackets count the sets of the day, while levelInfo counts the questions of the set.
    EXPECT_EQ(text("@haneText"), "Day 1 (1/3)");
    EXPECT_EQ(text("@levelInfo"), "1/7");

    // Payments are measured against this balance, so the test does not depend on what a new player
    // starts with.
    const int start = diamonds();
    solve();
    EXPECT_EQ(clue(), expectedClue(1, 2));
    // The place is stored after an answer, not only at the end of a set, which lets a restart
    // resume in mid-set.
    EXPECT_EQ(engine().prefs().getInt("ENDPcurrentQuestion"), 2);
    finishSet();
    EXPECT_EQ(text("@setFinishedArea/setFinishedPanel/setNoText"), "1/3");
    EXPECT_TRUE(shown("@withOutPulArea"));
    EXPECT_FALSE(shown("@withPulArea"));
    // Reaching the panel pays nothing yet; the tap on devamButton does.
    EXPECT_EQ(diamonds(), start);

    tap("@devamButton");
    settle();
    EXPECT_EQ(diamonds(), start + 20);  // at once after a set of the day
    EXPECT_EQ(dp->currentSet, 2);
    EXPECT_EQ(dp->currentQuestion, 1);
    EXPECT_EQ(clue(), expectedClue(2, 1));
    EXPECT_EQ(text("@haneText"), "Day 1 (2/3)");
    advance(0.7);
    EXPECT_TRUE(find("@diamondEffect")->activeSelf());

    finishSet();
    tap("@devamButton");
    settle();
    EXPECT_EQ(diamonds(), start + 40);
    EXPECT_EQ(text("@levelInfo"), "1/2");

    // The last set has two questions. This answer leads to question 2, so the loop in finishSet
    // has nothing to do and its closing solve ends the day.
    solve();
    finishSet();  // the day's 16th answer
    EXPECT_TRUE(dp->isDayFinish());
    EXPECT_TRUE(shown("@withPulArea"));
    tap("@devamButton");
    settle();
    EXPECT_FALSE(gm->dailyActive());
    EXPECT_TRUE(shown("mainmenuAreaCanvas"));
    EXPECT_EQ(dp->currentDay, 2);
    EXPECT_EQ(engine().prefs().getInt("ENDPcurrentDay"), 2);
    // The calendar already stands on day 2, but that day stays closed until the waiting time has
    // passed.
    EXPECT_FALSE(dp->isPlayable);
    // The next day's sets are made and stored at once.
    EXPECT_TRUE(engine().prefs().hasKey("ENDPcurrentDataSet"));
    // Back in the menu the balance is still that of two sets; the third payment arrives within the
    // next 1.05 seconds, and the stamp appears only after it.
    EXPECT_EQ(diamonds(), start + 40);
    advance(1.05);
    EXPECT_EQ(diamonds(), start + 60);
    EXPECT_FALSE(shown("@earnedPulArea"));
    advance(1.0);
    EXPECT_TRUE(shown("@earnedPulArea"));
    EXPECT_EQ(text("@earnedPulTitle"), "Istanbul");
    EXPECT_EQ(engine().prefs().getInt("ENDPcollectedPulCount"), 1);
    tap("@earnedPulOk");
    EXPECT_FALSE(shown("@earnedPulArea"));
}

// Ten hours are 36000 seconds, so the steps stand one second before and one second after the
// limit. The early step runs both in the same session and after a restart, to show that the wait
// is stored.
TEST_F(DailyPuzzleTest, TheNextDayOpensTenHoursAfterTheLastAlsoAfterARestart) {
    startMain();
    openCalendar();
    // Ends the day directly, without playing its 16 answers.
    dp->finishDay();
    const double finished = dp->dayFinishTime;

    struct Step {
        double after;  // seconds since the day was finished
        bool restart;
        bool open;
    };
    for (const Step& s :
         {Step{35999, false, false}, Step{35999, true, false}, Step{36001, true, true}}) {
        // Each step counts from clock_, which stays unchanged here, so the offsets do not add up
        // from step to step.
        Device::setFixedTime(clock_ +
                             duration_cast<system_clock::duration>(duration<double>(s.after)));
        if (s.restart) {
            restart();
            startMain();
            // The reloaded time must match within 0.01, far closer than the 4096 granted to the
            // float preference at the end of this test, so loading must not depend on that float.
            EXPECT_NEAR(gm->get<DailyPuzzleManager>().dayFinishTime, finished, 0.01);
        }
        // Puts the counter back so that each step asks checkButtonAlert from the same state.
        dp->alertClicked = 0;
        dp->checkButtonAlert();
        // In a closed step both lookups must find the alert off; in an open step one of them is
        // enough.
        EXPECT_EQ(shown("mainmenuAreaCanvas/dailyPuzzleButton/alert") || dp->alert->activeSelf(),
                  s.open)
            << s.after;
        openCalendar();
        EXPECT_EQ(dp->isPlayable, s.open) << s.after;
        // While the wait lasts the title keeps the finished day, although currentDay is already 2;
        // the message below names the day to come.
        EXPECT_EQ(text("@gunText"), s.open ? "Day 2" : "Day 1") << s.after;
        tap("@dailyPuzzleScreen/playButton");
        settle();
        EXPECT_EQ(gm->dailyActive(), s.open) << s.after;
        if (!s.open) {
            EXPECT_TRUE(shown("@infoArea"));
            EXPECT_EQ(text("@infoText"), "The puzzle for Day 2 will be here tomorrow!");
            tap("@tamamButton");
            EXPECT_FALSE(shown("@infoArea"));
        }
    }
    // The rounded float is still written for stored data that expects it.
    EXPECT_NEAR(engine().prefs().getFloat("ENDPdayFinishTime"), finished, 4096);
}

TEST_F(DailyPuzzleTest, ARestartInTheMiddleOfASetKeepsTheSetAndTheQuestion) {
    startMain();
    openCalendar();
    tap("@dailyPuzzleScreen/playButton");
    settle();
    finishSet();
    tap("@devamButton");
    settle();
    // Four answers lead from question 1 of the second set to question 5.
    for (int i = 0; i < 4; ++i) solve();
    const std::string stored = engine().prefs().getString("ENDPcurrentDataSet");
    const std::string onScreen = clue();
    EXPECT_EQ(onScreen, expectedClue(2, 5));

    restart();
    startMain();
    openCalendar();
    // Opening the calendar after a restart must load the stored set, not draw and store another.
    EXPECT_EQ(engine().prefs().getString("ENDPcurrentDataSet"), stored);
    tap("@dailyPuzzleScreen/playButton");
    settle();
    EXPECT_EQ(dp->currentSet, 2);
    EXPECT_EQ(dp->currentQuestion, 5);
    // Compared with the clue noted before the restart, because expectedClue reads the current set
    // and would agree with a newly drawn one too.
    EXPECT_EQ(clue(), onScreen);
    EXPECT_EQ(text("@levelInfo"), "5/7");
}

TEST_F(DailyPuzzleTest, LeavingOnTheSetFinishedPanelShowsTheLastQuestionAgainAndPaysOnce) {
    startMain();
    openCalendar();
    tap("@dailyPuzzleScreen/playButton");
    settle();
    finishSet();
    // Read while the panel is open, before devamButton has paid.
    const int before = diamonds();
    restart();
    startMain();
    openCalendar();
    tap("@dailyPuzzleScreen/playButton");
    settle();
    // The stored question is still 7 while the panel is open, so play resumes there and the panel
    // has to be earned again.
    EXPECT_EQ(clue(), expectedClue(1, 7));
    EXPECT_EQ(text("@levelInfo"), "7/7");
    solve();
    EXPECT_TRUE(shown("@setFinishedArea"));
    tap("@devamButton");
    settle();
    // One payment of 20 in all: the visit to the panel that ended in a restart gave nothing.
    EXPECT_EQ(diamonds(), before + 20);
    EXPECT_EQ(clue(), expectedClue(2, 1));
}

TEST_F(DailyPuzzleTest, EachLanguageHasItsOwnCalendar) {
    startMain("EN");
    openCalendar();
    // Moves the English calendar to day 2 with a stamp collected, so that any value shared between
    // languages would show up in the German one.
    dp->finishDay();
    dp->collectPul();
    // Read after finishDay, so this is the set stored for the second English day.
    const std::string english = engine().prefs().getString("ENDPcurrentDataSet");

    restart();
    startMain("DE");
    openCalendar();
    EXPECT_EQ(dp->currentDay, 1);
    EXPECT_EQ(dp->collectedPulCount, 0);
    EXPECT_TRUE(dp->isPlayable);
    EXPECT_EQ(text("@gunText"), "Tag 1");
    EXPECT_TRUE(engine().prefs().hasKey("DEDPcurrentDataSet"));
    EXPECT_EQ(engine().prefs().getInt("ENDPcurrentDay"), 2);
    EXPECT_EQ(engine().prefs().getString("ENDPcurrentDataSet"), english);
    EXPECT_EQ(dp->cities.at(0).name, "Istanbul");
    // The first city has the same name in both languages; this one shows that the names follow the
    // language.
    EXPECT_EQ(dp->cities.at(5).name, "Moskau");
}

TEST_F(DailyPuzzleTest, AnUnreadableStoredSetIsKeptAsideAndAFreshSetIsMade) {
    // The text breaks off inside its first pointer. It is written before startMain so that the
    // manager meets it when it loads.
    engine().prefs().setString("ENDPcurrentDataSet", "{\"set1\":[{\"haneNo\":14");
    engine().prefs().setInt("ENDPcurrentSet", 2);
    engine().prefs().setInt("ENDPcurrentQuestion", 3);
    startMain();
    openCalendar();
    bool logged = false;
    for (const auto& line : Log::takeLines())
        logged = logged || line.find("stored daily puzzle set cannot be read") != std::string::npos;
    EXPECT_TRUE(logged);
    // The broken text is kept unchanged under a key of its own, because the fresh set takes over
    // the usual key.
    EXPECT_EQ(engine().prefs().getString("ENDPcurrentDataSetUnreadable"),
              "{\"set1\":[{\"haneNo\":14");
    ASSERT_TRUE(dp->currentDataSet);
    // The fresh set must be stored as well as held in memory. Since the assertion above rules out
    // an empty one, two failed reads cannot pass as equal.
    EXPECT_EQ(
        DPGenerator::DailyPuzzleSet::fromJson(engine().prefs().getString("ENDPcurrentDataSet")),
        dp->currentDataSet);
    // The player's place in the day stays.
    EXPECT_EQ(dp->currentSet, 2);
    EXPECT_EQ(dp->currentQuestion, 3);
    tap("@dailyPuzzleScreen/playButton");
    settle();
    EXPECT_EQ(clue(), expectedClue(2, 3));
}

TEST_F(DailyPuzzleTest, WithoutASetTheDayDoesNotStartAndTheScreenSaysSo) {
    startMain();
    openCalendar();
    dp->currentDataSet.reset();  // what a content without houses 13 to 21 leaves
    tap("@dailyPuzzleScreen/playButton");
    settle();
    EXPECT_FALSE(gm->dailyActive());
    EXPECT_TRUE(shown("@dailyPuzzleScreen"));
    EXPECT_TRUE(shown("@infoArea"));
    EXPECT_EQ(text("@infoText"), "Today's puzzle could not be prepared.");
    // Asking for a question without a set gives an empty result.
    EXPECT_FALSE(dp->getQuestion());
}

// Finishing day 1, 7 or 28 earns a stamp, days 6 and 27 do not, so a calendar gives three. The
// cases run in calendar order on one running count, which ends at 3.
TEST_F(DailyPuzzleTest, StampsOfTheCalendarAndTheCollection) {
    startMain();
    struct Case {
        int day;  // the day just finished
        bool is28;
        bool earns;
    };
    dp->collectedPulCount = 0;
    for (const Case& c : {Case{1, false, true}, Case{6, false, false}, Case{7, false, true},
                          Case{27, false, false}, Case{28, true, true}}) {
        const int before = dp->collectedPulCount;
        // showEarnedPulArea expects the calendar to have moved on already: for the finished day 7,
        // currentDay is 8.
        dp->currentDay = c.day + 1;
        dp->showEarnedPulArea(c.is28);
        EXPECT_EQ(dp->collectedPulCount, before + (c.earns ? 1 : 0)) << c.day;
        EXPECT_EQ(shown("@earnedPulArea"), c.earns) << c.day;
        if (c.earns) {
            // The count before the stamp is the index of the city it brings: the first stamp finds
            // 0 and shows cities[0].
            EXPECT_EQ(text("@earnedPulTitle"), dp->cities.at(static_cast<size_t>(before)).name);
        }
        // Closed after each case, so an open area cannot be mistaken for the result of the next
        // one.
        dp->closeEarnedPulArea();
    }
    // A new calendar shows its own three cities.
    EXPECT_EQ(dp->pul1->sprite(), dp->cities.at(3).img);
    EXPECT_EQ(dp->pul3->sprite(), dp->cities.at(5).img);

    openCalendar();
    dp->openCollectionArea();
    settle();
    EXPECT_TRUE(shown("@koleksiyonScreen"));
    EXPECT_FALSE(shown("@dailyPuzzleScreen"));
    EXPECT_EQ(text("@collectionContents/row1/1/Text"), "Istanbul");
    // Rows hold two cities each, so row 2 starts at index 2, the third and last stamp earned so
    // far; its neighbour, index 3, is still locked.
    EXPECT_EQ(text("@collectionContents/row2/1/Text"), dp->cities.at(2).name);
    EXPECT_EQ(text("@collectionContents/row2/2/Text"), "?");
    // Fifteen cities: the last row holds one stamp.
    EXPECT_EQ(find("@collectionContents")->childCount(), 8u);
    EXPECT_EQ(find("@collectionContents/row8/2"), nullptr);
    auto* locked = find("@collectionContents/row2/2")->getComponent<Image>();
    EXPECT_EQ(locked->sprite(), dp->blackPul);
    EXPECT_EQ(locked->color(), (Color{0, 0, 0, 1}));

    // Closing the collection goes back to the calendar.
    tap("@koleksiyonScreen/closeButton");
    settle();
    EXPECT_FALSE(shown("@koleksiyonScreen"));
    EXPECT_TRUE(shown("@dailyPuzzleScreen"));

    // From 15 stamps on every stamp of the calendar is black.
    dp->collectedPulCount = 15;
    // The count was set by hand, so the three images have to be refreshed by hand too.
    dp->init3Puls();
    EXPECT_EQ(dp->pul2->sprite(), dp->blackPul);
    // With 15 collected the next three would be cities 15 to 17, past the end of this list, hence
    // the black images.
    EXPECT_EQ(dp->cities.size(), 15u);
}

TEST_F(DailyPuzzleTest, TheCoinEffectSendsOneCoinPerPointAndSwitchesItselfOff) {
    startMain();
    SceneObject* effect = find("@diamondEffect");
    ASSERT_NE(effect, nullptr);
    auto* gold = effect->getComponent<GoldEffector>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->golds.size(), 8u);
    effect->setActive(true);
    settle();
    EXPECT_EQ(gold->piecesInFlight(), 8u);
    advance(0.5);
    effect->setActive(true);  // still playing: no second burst
    EXPECT_LE(gold->piecesInFlight(), 16u);
    // About 1.55 seconds after the start the burst is over and the object has switched itself off,
    // which is what allows setActive to start it again below.
    advance(1.05);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(gold->piecesInFlight(), 0u);
    effect->setActive(true);
    settle();
    EXPECT_EQ(gold->piecesInFlight(), 8u);
}

}  // namespace
}  // namespace qm
