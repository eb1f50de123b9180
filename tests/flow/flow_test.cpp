// What follows a right answer, in the real main scene: the next question, the set panel, the end
// of a house and of the game, random mode, the cloud-save trigger, the rate-us rule, the question
// timer's notices and the palette shuffle. Bad content never stalls or corrupts the position.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "persistence/content_codec.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine/full_disk_vfs.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"
#include "ui/notice_bar.hpp"

namespace qm {
namespace {

class FlowTest : public test::GameFixture {
  protected:
    // The main scene in English, past its start-up, on the main menu.
    void startMain() {
        engine().prefs().setString("gamelang", "EN");
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->find<PermData>(), nullptr);
    }
    // Opens the play screen on a position (house, index in it, running number).
    void playAt(int house, int index, int questionNo) {
        gm->get<PermData>().currentLevelNo = house;
        gm->get<PermData>().currentQuestionIndex = index;
        gm->get<PermData>().currentQuestionNo = questionNo;
        gm->startGame();
        settle();
        analytics->events.clear();
    }
    int count(int house) { return gm->get<QuestionBase>().getQuestionCount(house); }

    bool active(const std::string& path) {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        SceneObject* o = find(path);
        Label* l = o ? o->getComponent<Label>() : nullptr;
        return l ? l->text() : "<no label at " + path + ">";
    }
    int eventCount(const std::string& name) {
        auto names = analytics->names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    int eventsStartingWith(const std::string& prefix) {
        int n = 0;
        for (auto& name : analytics->names()) n += name.rfind(prefix, 0) == 0;
        return n;
    }
    int storedInt(const std::string& key) { return engine().prefs().getInt(key, -1); }

    GlobalManager* gm = nullptr;
};

TEST_F(FlowTest, TenthQuestionGoesOnAndTheEleventhOpensTheSetPanelForFourSeconds) {
    startMain();
    ASSERT_GE(count(1), 13);
    playAt(1, 9, 10);

    gm->nextLevel();  // the 10th question solved
    EXPECT_FALSE(active("@endOfSetPanel"));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 10);
    EXPECT_EQ(gm->get<PermData>().currentQuestionNo, 11);
    EXPECT_EQ(eventCount("level_EN_11"), 1);
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 10);
    EXPECT_EQ(storedInt("currentQuestionNoEN"), 11);
    EXPECT_EQ(text("@levelInfo"), "11/" + std::to_string(count(1)));
    advance(2.5);

    gm->nextLevel();  // the 11th
    EXPECT_TRUE(active("@endOfSetPanel"));
    EXPECT_EQ(eventCount("endset_congr"), 1);
    EXPECT_EQ(text("@endOfSetPanel/questionleft"), std::to_string(count(1) - 11));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 10);
    // Exactly one picture of the set panel shows.
    ASSERT_NE(gm->endOfSetHeads, nullptr);
    int shown = 0;
    for (auto& head : gm->endOfSetHeads->children()) shown += head->activeSelf();
    EXPECT_EQ(shown, 1);

    advance(3.95);
    EXPECT_TRUE(active("@endOfSetPanel"));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 10);
    advance(0.1);
    EXPECT_FALSE(active("@endOfSetPanel"));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 11);
    EXPECT_EQ(gm->get<PermData>().currentQuestionNo, 12);
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 11);
    Question q = gm->get<QuestionBase>().getQuestion(1, 11);
    EXPECT_EQ(text("@questionText"), q.question);

    // The close button moves on at once.
    gm->get<PermData>().currentQuestionIndex = 10;
    gm->setAction();
    advance(1);
    tap("@endOfSetPanel/araEkranDevamButton");
    EXPECT_FALSE(active("@endOfSetPanel"));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 11);
    advance(5);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 11);

    // Closing twice (button and countdown together) moves on once.
    gm->get<PermData>().currentQuestionIndex = 10;
    gm->setAction();
    gm->endSetCounterClose();
    gm->endSetCounterClose();
    advance(5);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 11);
}

TEST_F(FlowTest, SetPanelPicturesAllShowOnceBeforeAnyRepeats) {
    startMain();
    playAt(1, 10, 11);
    ASSERT_NE(gm->endOfSetHeads, nullptr);
    const size_t k = gm->endOfSetHeads->childCount();
    ASSERT_GT(k, 1u);
    std::set<size_t> seen;
    for (size_t round = 0; round < k; ++round) {
        gm->setAction();
        for (size_t i = 0; i < k; ++i)
            if (gm->endOfSetHeads->child(i)->activeSelf()) seen.insert(i);
        gm->setActionCountdown.stop();
    }
    EXPECT_EQ(seen.size(), k);
}

TEST_F(FlowTest, LastQuestionOfAHouseLeadsToTheNextHouseOrLibrary) {
    struct {
        int house;
        const char* panel;  // the panel during the house change
    } cases[] = {{19, "@haneFinishArea2"}, {20, "@haneFinishArea3"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.house);
        startMain();
        const int last = count(c.house) - 1;
        playAt(c.house, last, 300);
        LevelManager* level = gm->find<LevelManager>();

        gm->nextLevel();
        EXPECT_FALSE(active("@shuffleButton"));
        advance(0.35);  // the play screen shrinks
        EXPECT_TRUE(active("@haneFinishArea"));
        EXPECT_EQ(text("@haneFinishArea/hane"), level->haneName(c.house));
        EXPECT_FALSE(active("@haneFinishArea2"));
        EXPECT_EQ(gm->get<PermData>().currentLevelNo, c.house);
        EXPECT_EQ(eventsStartingWith("level_"), 0);

        tap("@haneFinishArea/continueButton");
        EXPECT_FALSE(active("@haneFinishArea"));
        EXPECT_TRUE(active(c.panel));
        EXPECT_EQ(text(std::string(c.panel) + "/hane"), level->haneName(c.house + 1));
        gm->haneFinish2();  // a second press during the change does nothing
        advance(4.1);
        EXPECT_FALSE(active(c.panel));
        EXPECT_TRUE(active("@shuffleButton"));
        EXPECT_EQ(gm->get<PermData>().currentLevelNo, c.house + 1);
        EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 0);
        EXPECT_EQ(gm->get<PermData>().currentQuestionNo, 301);
        EXPECT_EQ(eventCount("hane__" + std::to_string(c.house + 1)), 1);
        EXPECT_EQ(eventCount("trg_hane_" + std::to_string(c.house + 1)), 1);
        EXPECT_EQ(eventCount("level_EN_301"), 1);
        EXPECT_EQ(text("@questionText"),
                  gm->get<QuestionBase>().getQuestion(c.house + 1, 0).question);
        // Stored with the next solved question.
        advance(1);
        gm->nextLevel();
        EXPECT_EQ(storedInt("currentLevelNoEN"), c.house + 1);
        EXPECT_EQ(storedInt("currentQuestionIndexEN"), 1);
    }
}

TEST_F(FlowTest, LastHouseEndsTheGameAndRandomModeKeepsTheCounters) {
    startMain();
    const int lastHouse = gm->get<QuestionBase>().getHaneCount();
    playAt(lastHouse, count(lastHouse) - 1, 500);
    gm->nextLevel();
    advance(0.35);
    EXPECT_TRUE(active("@haneFinishArea"));
    tap("@haneFinishArea/continueButton");
    EXPECT_TRUE(active("@finishPanel"));
    for (const char* p : {"@haneFinishArea", "@haneFinishArea2", "@haneFinishArea3"})
        EXPECT_FALSE(active(p)) << p;
    EXPECT_EQ(gm->get<PermData>().gameFinished, 1);
    EXPECT_EQ(storedInt("gameFinished"), 1);
    advance(5);
    EXPECT_TRUE(active("@finishPanel"));
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, lastHouse);

    tap("@finishPanel/gamefinishdevamButton");
    EXPECT_FALSE(active("@finishPanel"));
    EXPECT_TRUE(active("@mainmenuAreaCanvas"));

    // Random questions from now on: the position and its keys stay, no per-question event.
    gm->get<PermData>().currentQuestionIndex = 4;
    gm->get<PermData>().savePermData();
    playAt(lastHouse, 4, 500);
    for (int i = 0; i < 3; ++i) {
        gm->nextLevel();
        advance(2.5);
    }
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, lastHouse);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 4);
    EXPECT_EQ(gm->get<PermData>().currentQuestionNo, 500);
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 4);
    EXPECT_EQ(eventsStartingWith("level_"), 0);
    EXPECT_FALSE(active("@haneFinishArea"));

    // The set panel still comes at an index of ten, without the questions-left lines.
    gm->get<PermData>().currentQuestionIndex = 10;
    SceneObject* rank = find("@setRankarea");
    gm->nextLevel();
    EXPECT_TRUE(active("@endOfSetPanel"));
    EXPECT_FALSE(active("@endOfSetPanel/questionleft"));
    EXPECT_FALSE(active("@endOfSetPanel/sonrakihaneye"));
    EXPECT_FALSE(active("@endOfSetPanel/sorukaldi"));
    EXPECT_FLOAT_EQ(rank->position().y, find("@endOfSetPanel/questionleft")->position().y);
    advance(4.1);
    EXPECT_FALSE(active("@endOfSetPanel"));
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 10);
}

TEST_F(FlowTest, CloudSaveIsAskedForEveryThirdQuestion) {
    startMain();
    playAt(1, 0, 1);
    std::vector<int> asked;
    for (int i = 0; i < 9; ++i) {
        gm->nextLevel();
        advance(2.5);
        asked.push_back(gm->cloudSaveRequests());
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(gm->remoteSaveCounter(), 9);
}

TEST_F(FlowTest, RateUsOpensWhenTheConfiguredQuestionIsLaidOut) {
    remote->remoteValues = {{"RateScreenShowLevelAndroid1", 10}};
    startMain();
    struct {
        int fromNo;
        bool answered;
        bool opens;
    } cases[] = {{9, false, true}, {8, false, false}, {10, false, false}, {9, true, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fromNo);
        find("@rateUsPanel")->setActive(false);
        gm->get<PermData>().rateUsClicked = c.answered;
        playAt(1, c.fromNo - 1, c.fromNo);
        gm->nextLevel();
        EXPECT_EQ(active("@rateUsPanel"), c.opens);
        advance(2.5);
    }
}

TEST_F(FlowTest, IdlePlayerGetsNoticesAt19And29And39Seconds) {
    startMain();
    playAt(1, 0, 1);
    gm->resetTimer();
    gm->startTimer();
    SceneObject* friendButton = find("@gamebuttons/askfriendbutton");
    SceneObject* hint = find("@gamebuttons/ipucubutton/ipucu");
    ASSERT_NE(friendButton, nullptr);
    ASSERT_NE(hint, nullptr);
    advance(1);  // the new question's pop-ins are over
    EXPECT_FLOAT_EQ(friendButton->scale().x, 0.f);

    double now = 1;
    auto to = [&](double t) {
        advance(t - now);
        now = t;
    };
    auto pulsing = [&] { return hint->scale().x > 1.01f; };
    for (double at : {19.0, 29.0, 39.0}) {
        SCOPED_TRACE(at);
        to(at - 0.1);
        EXPECT_FALSE(pulsing());
        to(at + 0.05);
        EXPECT_TRUE(pulsing());
        to(at + 1.6);  // a long pulse is 1.4 s
        EXPECT_FALSE(pulsing());
        EXPECT_EQ(eventCount("share_appear"), 1);
        EXPECT_NEAR(friendButton->scale().x, 0.75f, 1e-3);
    }
    EXPECT_TRUE(gm->askFriendButtonShown());
    tap("@gamebuttons/askfriendbutton");
    EXPECT_TRUE(active("@askFriendInfoBox"));
    tap("@askFriendInfoBox/closeButton");
    EXPECT_FALSE(active("@askFriendInfoBox"));

    // A new question starts over.
    gm->resetTimer();
    EXPECT_FALSE(gm->askFriendButtonShown());
    EXPECT_FLOAT_EQ(friendButton->scale().x, 0.f);
    EXPECT_EQ(gm->timeElapsed(), 1);
    EXPECT_EQ(gm->noticePeriod(), 20);
    // Shrunk to nothing, the button catches no tap meant for the buttons beside it.
    tap("@gamebuttons/ipucubutton");
    EXPECT_FALSE(active("@askFriendInfoBox"));
}

TEST_F(FlowTest, DiamondsEarnedPanelShowsTheAmountForFourSeconds) {
    startMain();
    playAt(1, 0, 1);
    gm->diamondEarnAction(75);
    EXPECT_TRUE(active("@diamondEarnPanel"));
    EXPECT_EQ(text("@diamondEarnPanel/diamondval"), "75");
    advance(3.95);
    EXPECT_TRUE(active("@diamondEarnPanel"));
    advance(0.1);
    EXPECT_FALSE(active("@diamondEarnPanel"));
}

TEST_F(FlowTest, QuestionNumberFlashesForTwoSeconds) {
    startMain();
    playAt(1, 0, 1);
    SceneObject* caption = find("@haneText");
    SceneObject* number = find("@levelInfo");
    gm->nextLevel();
    advance(0.1);
    EXPECT_FALSE(caption->activeSelf());
    EXPECT_TRUE(number->activeSelf());
    advance(2);
    EXPECT_TRUE(caption->activeSelf());
    EXPECT_FALSE(number->activeSelf());
}

// Leaving with the back key while the answer's letters still fly or a set panel is open: the
// answer counts once, is stored, and nothing of the play screen opens over the menu.
TEST_F(FlowTest, LeavingPlayMidFlightCountsTheAnswerOnceAndOpensNoPanelOverTheMenu) {
    startMain();
    remote->remoteValues = {{"RateScreenShowLevelAndroid1", 2}};
    const int last = count(1) - 1;
    struct Case {
        const char* what;
        int index, questionNo;
        bool setPanelFirst;  // the flight is over and the set panel is up when leaving
        int house, indexAfter;
    };
    const Case cases[] = {
        {"flying, rate-us due next", 0, 1, false, 1, 1},
        {"flying, a set panel due", 10, 11, false, 1, 11},
        {"set panel open", 10, 11, true, 1, 11},
        {"flying, the house's last answer", last, last + 1, false, 2, 0},
    };
    const char* panels[] = {"@rateUsPanel",     "@endOfSetPanel",  "@haneFinishArea",
                            "@haneFinishArea2", "@fireworksPanel", "@finishPanel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playAt(1, c.index, c.questionNo);
        // A right answer: input closed, the letters on their way.
        gm->setActionAllowed(false);
        gm->get<AnimationManager>().letterMoveAnimation({});
        if (c.setPanelFirst) {
            advance(2);
            ASSERT_TRUE(active("@endOfSetPanel"));
        } else {
            advance(0.2);
        }
        engine().keys().pressBack();
        settle();
        ASSERT_TRUE(active("@mainmenuAreaCanvas"));
        EXPECT_EQ(gm->get<PermData>().currentLevelNo, c.house);
        EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, c.indexAfter);
        EXPECT_EQ(gm->get<PermData>().currentQuestionNo, c.questionNo + 1);
        EXPECT_EQ(storedInt("currentLevelNoEN"), c.house);
        EXPECT_EQ(storedInt("currentQuestionIndexEN"), c.indexAfter);
        EXPECT_EQ(storedInt("currentQuestionNoEN"), c.questionNo + 1);
        EXPECT_EQ(text("@mainmenuAreaCanvas/main/haneinfo/data"),
                  std::to_string(c.indexAfter + 1) + "/" + std::to_string(count(c.house)));
        advance(6);
        for (const char* panel : panels) EXPECT_FALSE(active(panel)) << panel;
        EXPECT_EQ(gm->get<PermData>().currentQuestionNo, c.questionNo + 1) << "counted once";
        EXPECT_TRUE(gm->actionAllowed());
    }
}

// The back key leaves the house-finished panels to their own buttons, the library house's too.
TEST_F(FlowTest, TheBackKeyKeepsEveryHouseFinishedPanel) {
    startMain();
    for (const char* panel : {"haneFinishArea", "haneFinishArea2", "haneFinishArea3"}) {
        SCOPED_TRACE(panel);
        playAt(1, 0, 1);
        SceneObject* o = scene().findByName(panel);
        ASSERT_NE(o, nullptr);
        o->setActive(true);
        engine().keys().pressBack();
        settle();
        EXPECT_FALSE(active("@mainmenuAreaCanvas"));
        EXPECT_TRUE(o->activeInHierarchy());
        o->setActive(false);
    }
}

// Shuffle, back, start and shuffle again while the first swaps still move: the second shuffle
// must not take half-way positions for places.
TEST_F(FlowTest, AShuffleDuringAShuffleLeavesEveryLetterOnAPlaceOfItsOwn) {
    startMain();
    playAt(1, 0, 1);
    advance(1.5);
    SceneObject* palet = gm->get<LevelManager>().currentPalet;
    ASSERT_NE(palet, nullptr);
    auto places = [&] {
        std::vector<std::pair<float, float>> out;
        for (auto& c : palet->children()) out.emplace_back(c->position().x, c->position().y);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto home = places();
    for (double gap : {0.0, 0.05, 0.15}) {
        SCOPED_TRACE(gap);
        gm->shuffle();
        advance(gap);
        engine().keys().pressBack();
        settle();
        gm->startGame();
        settle();
        gm->shuffle();
        advance(3);
        ASSERT_EQ(gm->get<LevelManager>().currentPalet, palet);
        EXPECT_EQ(places(), home);
        EXPECT_TRUE(gm->shuffleAllowed());
    }
}

// A hint asked for with too few diamonds says so in words and charges nothing.
TEST_F(FlowTest, AHintWithoutEnoughDiamondsSaysSoOnTheScreen) {
    startMain();
    playAt(1, 0, 1);
    gm->get<PermData>().diamonds = gm->get<PermData>().diamondIpucuCost - 1;
    tap("@ipucubutton");
    ASSERT_NE(NoticeBar::instance, nullptr);
    EXPECT_TRUE(NoticeBar::instance->showing());
    EXPECT_EQ(NoticeBar::instance->text(), "Not enough diamonds!");
    EXPECT_TRUE(active("@noticeBar/box"));
    EXPECT_EQ(gm->get<PermData>().diamonds, gm->get<PermData>().diamondIpucuCost - 1);
    advance(NoticeBar::kShownSeconds + 0.5);
    EXPECT_FALSE(NoticeBar::instance->showing());
    // With enough, no note.
    gm->get<PermData>().diamonds = gm->get<PermData>().diamondIpucuCost;
    tap("@ipucubutton");
    EXPECT_FALSE(NoticeBar::instance->showing());
    EXPECT_EQ(gm->get<PermData>().diamonds, 0);
    // Each content language has its own words for both notes.
    std::set<std::string> seen;
    for (const char* code : {"TR", "EN", "ES", "DE", "RU", "DU"}) {
        engine().prefs().setString("gamelang", code);
        seen.insert(LanguageManager::getElmasYetersiz());
        seen.insert(LanguageManager::getKaydedilemedi());
    }
    engine().prefs().setString("gamelang", "EN");
    // "DU" in the standard scene plays Turkish puzzles, so its notes are the Turkish ones.
    EXPECT_EQ(seen.size(), 10u);
}

// A full disk when the answer is stored: nothing already stored is lost or half-written, the
// player is told once in words, and the save goes through by itself once there is room.
TEST_F(FlowTest, AFailedSaveIsToldOnceAndRetriedUntilItGoesThrough) {
    test::FullDiskVfs disk;
    restart();  // the store now goes through the test's file layer
    startMain();
    playAt(1, 0, 1);
    ASSERT_TRUE(gm->get<PermData>().savePermData());
    const int diamonds = gm->get<PermData>().diamonds;

    disk.fillUp();
    Log::takeLines();
    gm->nextLevel();
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 1);
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 0);
    EXPECT_EQ(storedInt("currentQuestionNoEN"), 1);
    EXPECT_TRUE(gm->get<PermData>().writesPending());
    ASSERT_NE(NoticeBar::instance, nullptr);
    EXPECT_TRUE(NoticeBar::instance->showing());
    EXPECT_EQ(NoticeBar::instance->text(), "Could not save. Trying again...");
    advance(2 * NoticeBar::kShownSeconds + 0.5);
    EXPECT_FALSE(NoticeBar::instance->showing());

    // Still full: later failures and retries are logged, not shown again.
    gm->get<DiamondManager>().increaseDiamond(5);
    advance(PermData::kRetrySeconds + 0.1);
    EXPECT_FALSE(NoticeBar::instance->showing());
    EXPECT_TRUE(gm->get<PermData>().writesPending());
    EXPECT_EQ(storedInt("diamonds"), diamonds);

    disk.makeRoom();
    advance(PermData::kRetrySeconds + 0.1);
    EXPECT_FALSE(gm->get<PermData>().writesPending());
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 1);
    EXPECT_EQ(storedInt("currentQuestionNoEN"), 2);
    EXPECT_EQ(storedInt("diamonds"), diamonds + 5);

    // A new failure after things went well again is news again.
    disk.fillUp();
    gm->get<PermData>().soundSet();
    EXPECT_TRUE(NoticeBar::instance->showing());
    disk.makeRoom();
    advance(PermData::kRetrySeconds + 0.1);
    EXPECT_EQ(storedInt("sounds"), gm->get<PermData>().sounds);
}

// A running number at the int limit (an edited store, years of random mode) stays there, and
// an index at the limit gives a sane caption and progress bar instead of wrapping.
TEST_F(FlowTest, PositionsAtTheIntLimitDoNotWrap) {
    startMain();
    playAt(1, 0, INT_MAX);
    gm->nextLevel();
    EXPECT_EQ(gm->get<PermData>().currentQuestionNo, INT_MAX);
    EXPECT_EQ(storedInt("currentQuestionNoEN"), INT_MAX);
    gm->get<PermData>().currentQuestionIndex = INT_MAX;
    gm->setLevelText();
    EXPECT_EQ(text("@levelInfo"), "2147483648/" + std::to_string(count(1)));
    gm->calculateProgressBar(1);
    EXPECT_FLOAT_EQ(gm->progressBarSlider->value(), 1.f);
    EXPECT_EQ(gm->get<QuestionBase>().getQuestionLeft(1, INT_MIN), INT_MAX);
}

TEST_F(FlowTest, ShufflePairsCoverAllButOneLetter) {
    startMain();
    for (int n : {4, 5, 6, 7}) {
        for (int round = 0; round < 20; ++round) {
            auto pairs = gm->drawShufflePairs(n);
            ASSERT_EQ(pairs.size(), static_cast<size_t>(n / 2));
            std::set<int> used;
            for (auto [a, b] : pairs) {
                used.insert(a);
                used.insert(b);
            }
            EXPECT_EQ(used.size(), static_cast<size_t>(n / 2 * 2));
            EXPECT_GE(*used.begin(), 0);
            EXPECT_LT(*used.rbegin(), n);
        }
    }
}

TEST_F(FlowTest, ShuffleOfSevenLettersMovesSixAndRefusesASecondPressFor07Seconds) {
    startMain();
    // A question with a seven-letter answer.
    int house = 0, index = -1;
    for (int h = 1; h <= 20 && index < 0; ++h)
        for (int i = 0; i < count(h) && index < 0; ++i)
            if (utf8::length(gm->get<QuestionBase>().getQuestion(h, i).answer) == 7) {
                house = h;
                index = i;
            }
    ASSERT_GE(index, 0) << "no seven-letter answer in the content";
    playAt(house, index, 1);
    advance(1.5);  // the palette's pop-in is over
    SceneObject* palet = gm->get<LevelManager>().currentPalet;
    ASSERT_NE(palet, nullptr);
    ASSERT_EQ(palet->childCount(), 7u);
    auto positions = [&] {
        std::vector<Vec2> out;
        for (auto& c : palet->children()) out.push_back(c->position());
        return out;
    };
    const std::vector<Vec2> before = positions();

    gm->setActionAllowed(false);  // a right answer being shown
    gm->shuffle();
    EXPECT_TRUE(gm->shuffleAllowed());
    gm->setActionAllowed(true);

    gm->shuffle();
    EXPECT_FALSE(gm->shuffleAllowed());
    advance(0.65);
    const std::vector<Vec2> after = positions();
    gm->shuffle();  // refused
    advance(0.04);
    EXPECT_FALSE(gm->shuffleAllowed());
    advance(0.03);
    EXPECT_TRUE(gm->shuffleAllowed());
    advance(0.5);
    EXPECT_EQ(positions().size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(positions()[i].x, after[i].x, 1e-3);
        EXPECT_NEAR(positions()[i].y, after[i].y, 1e-3);
    }

    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const bool same =
            std::abs(before[i].x - after[i].x) < 1e-3 && std::abs(before[i].y - after[i].y) < 1e-3;
        moved += !same;
        // Every letter stands where some letter stood.
        EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](Vec2 p) {
            return std::abs(p.x - after[i].x) < 1e-3 && std::abs(p.y - after[i].y) < 1e-3;
        }));
    }
    EXPECT_EQ(moved, 6);
}

// ---------------------------------------------------------------------------------------------
// Broken content: a small English content with house 2 empty and house 3 missing.

class BrokenContentFlowTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        HouseMap first, second;
        auto fill = [](HouseMap& m, int house, int n) {
            auto& list = m[house];
            for (int i = 0; i < n; ++i)
                list.push_back({house * 100 + i,
                                "clue " + std::to_string(house) + "." + std::to_string(i), "KAPI"});
        };
        fill(first, 1, 3);
        first[2];  // empty
        fill(first, 4, 3);
        fill(second, 21, 2);
        namespace fs = std::filesystem;
        std::ofstream(fs::path(content_.path()) / PermData::shippedFile(Lang::EN))
            << ContentCodec::encode(first);
        std::ofstream(fs::path(content_.path()) / PermData::shippedFile2(Lang::EN))
            << ContentCodec::encode(second);
        PermData::setContentDirOverride(content_.path());
    }
    // Stored position, then the scene.
    void startAt(int house, int index, int questionNo) {
        engine().prefs().setInt("currentLevelNoEN", house);
        engine().prefs().setInt("currentQuestionIndexEN", index);
        engine().prefs().setInt("currentQuestionNoEN", questionNo);
        startMain();
        gm->startGame();
        settle();
    }
    // Solves the question on screen and continues through a house end.
    void solveAndContinue() {
        gm->nextLevel();
        advance(0.35);
        if (active("@haneFinishArea")) {
            gm->haneFinish2();
            advance(4.1);
        }
        advance(1);
    }
    bool logged(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](auto& l) { return l.find(part) != std::string::npos; });
    }

    test::TempDir content_;
};

TEST_F(BrokenContentFlowTest, MissingAndEmptyHousesAreSkippedWithALogLine) {
    startAt(1, 2, 3);
    Log::takeLines();
    gm->nextLevel();
    advance(0.35);
    ASSERT_TRUE(active("@haneFinishArea"));
    gm->haneFinish2();
    EXPECT_TRUE(active("@haneFinishArea2"));
    EXPECT_EQ(text("@haneFinishArea2/hane"), gm->get<LevelManager>().haneName(4));
    advance(4.1);
    auto lines = Log::takeLines();
    EXPECT_TRUE(logged(lines, "house 2 has no questions"));
    EXPECT_TRUE(logged(lines, "house 3 is missing from the content"));
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, 4);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 0);
    EXPECT_EQ(gm->get<PermData>().currentQuestionNo, 4);
    solveAndContinue();
    EXPECT_EQ(storedInt("currentLevelNoEN"), 4);
    EXPECT_EQ(storedInt("currentQuestionIndexEN"), 1);

    // Back over the same gap, with the top bar's previous-house button.
    find("@prevHaneButton")->setActive(true);
    advance(0.5);
    tap("@prevHaneButton");
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, 1);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 0);
}

TEST_F(BrokenContentFlowTest, AStoredEmptyOrMissingHouseMovesOnToAPlayableOne) {
    for (int house : {2, 3}) {
        SCOPED_TRACE(house);
        startAt(house, 0, 7);
        // Moved at start, and stored at once, so the next start does not have to repair it.
        EXPECT_EQ(gm->get<PermData>().currentLevelNo, 4);
        EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 0);
        EXPECT_EQ(storedInt("currentLevelNoEN"), 4);
        solveAndContinue();
        EXPECT_EQ(storedInt("currentLevelNoEN"), 4);
        EXPECT_EQ(storedInt("currentQuestionIndexEN"), 1);
    }
}

TEST_F(BrokenContentFlowTest, NoHouseAfterTheLastLeavesThePositionAlone) {
    startAt(21, 1, 9);
    gm->goNextHane();
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, 21);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 1);
    // Going back from the first house keeps it too.
    gm->get<PermData>().currentLevelNo = 1;
    gm->get<PermData>().currentQuestionIndex = 2;
    gm->goPrevHane();
    EXPECT_EQ(gm->get<PermData>().currentLevelNo, 1);
    EXPECT_EQ(gm->get<PermData>().currentQuestionIndex, 2);
}

}  // namespace
}  // namespace qm
