// The play screen's animations in a headless scene holding the shipped play screen, letter area
// and sounds, with the controller's presenter and game state. Time is virtual and stepped finely
// so the designed moments can be checked on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/animation_manager.hpp"
#include "game/game_sounds.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "persistence/perm_data.hpp"
#include "support/engine_fixture.hpp"

namespace qm {
namespace {

constexpr double kStep = 0.005;

// Loads the scene and gives each test a clock, `now`, which only runTo() moves. The two callbacks
// set in SetUp() note the clock's reading when the animations call them, so a test acts, runs to a
// time, and then looks at scales, positions and the recorded times.
class AnimationTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerGameSounds();
        // Drops what has been logged so far, so a later takeLines() does not return lines from the
        // setup.
        Log::takeLines();
        nlohmann::json doc = {
            {"name", "Main"},
            {"templateFiles", {"styles/theme.json"}},
            // The screens' buttons lead to managers this scene leaves out; the animations need
            // none.
            {"lenientHandlers", true},
            {"root",
             {{"name", "Main"},
              {"children",
               {{{"name", "controller"},
                 {"components",
                  {{{"type", "PermData"}},
                   {{"type", "QuestionBase"}},
                   {{"type", "LevelManager"}},
                   {{"type", "AnimationManager"}, {"buttonArea", "@gamebuttons"}}}}},
                {{"include", "main/play_area.json"}},
                {{"include", "main/letter_area.json"}},
                {{"include", "main/sounds.json"}}}}}}};
        loadSceneJson(doc.dump());
        find("gameAreaCanvas")->setActive(true);
        find("letterAreaCanvas")->setActive(true);
        SceneObject* controller = find("controller");
        anim = controller->getComponent<AnimationManager>();
        level = controller->getComponent<LevelManager>();
        perm = controller->getComponent<PermData>();
        // A failed assertion here makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(perm, nullptr);
        // A controller outside the scene carries only the flow's state.
        gm = &gmHolder_.addComponent<GlobalManager>();
        // The global pointer refers to a component held by this fixture, not by the scene, so
        // TearDown() has to clear it.
        GlobalManager::instance = gm;
        // Both callbacks store the time as well as the fact of the call, which lets a test check
        // when it came and that it came only once.
        anim->nextLevelAction = [this] { nextLevelTimes.push_back(now); };
        anim->resetSelectedAction = [this](int id) { resets.push_back({id, now}); };
        useQuestionOf(7);
        // Frames run by settle() do not count in `now`, so each test begins at 0.0 with the layout
        // already done.
        settle();
    }

    void TearDown() override {
        // Cleared while gmHolder_ still exists; left set, it would point at a destroyed component
        // once the fixture is gone.
        GlobalManager::instance = nullptr;
        EngineFixture::TearDown();
    }

    // The rows of an n-letter answer are the ones on screen.
    void useQuestionOf(int n) {
        // Switches on the row and palette for n and switches off the other lengths. n must lie
        // between 4 and 7, or no row stays active.
        for (int k = 4; k <= 7; ++k) {
            level->answerAreaFor(k)->setActive(k == n);
            level->paletFor(k)->setActive(k == n);
        }
        // The animations and the checks below reach the boxes and letters through these two
        // pointers, so they must name the same rows that were just made active.
        level->currentAnswerArea = level->answerAreaFor(n);
        level->currentPalet = level->paletFor(n);
    }

    // Runs frames of kStep until the clock reads `t`.
    void runTo(double t) {
        // Rounding absorbs the error that builds up in `now`: from 0.235 to 0.245 the quotient may
        // come out just under 2 and still gives two frames. A time already reached runs no frame.
        const long steps = std::lround((t - now) / kStep);
        for (long i = 0; i < steps; ++i) {
            // Moved on before the frame runs, so a callback fired inside the frame records the
            // time at the frame's end.
            now += kStep;
            engine().frame(kStep, kStep);
        }
    }

    // Flying letters in the letters' row, as the spelling leaves them.
    std::vector<SceneObject*> spell(const std::string& word) {
        // The row owns the letters and the returned pointers only borrow them. The flight destroys
        // each letter as it lands, so a test that looks at one afterwards needs its life token,
        // taken beforehand.
        SceneObject* row = find("@selectedArea");
        std::vector<SceneObject*> out;
        for (char c : word) {
            SceneObject& letter = row->createChild(std::string("sel_") + c);
            letter.setSize({50.f, 50.f});
            letter.addComponent<Label>().setText(std::string(1, c));
            out.push_back(&letter);
        }
        settle();  // the row lays them out
        return out;
    }

    static float sx(const SceneObject* o) { return o->scale().x; }
    std::string boxText(size_t i) {
        // A box shows its letter on a label carried by its first child, not on the box itself.
        return level->currentAnswerArea->child(i)->child(0)->getComponent<Label>()->text();
    }
    static float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

    AnimationManager* anim = nullptr;
    LevelManager* level = nullptr;
    PermData* perm = nullptr;
    GlobalManager* gm = nullptr;
    double now = 0.0;
    std::vector<double> nextLevelTimes;
    struct Reset {
        int id;
        double at;
    };
    std::vector<Reset> resets;

  private:
    SceneObject gmHolder_{"controllerStandIn"};
};

// ---------------------------------------------------------------------------------------------
// Letter flight

TEST_F(AnimationTest, SevenLetterFlightLandsAtItsTimesAndHandsOverAt209) {
    // Follows the last of seven letters. It starts at 0.24 s, is full size at 0.34 s and lands at
    // 0.59 s, one 0.04 s interval after letter 5; the next level is asked for 1.5 s after that, at
    // 2.09 s.
    auto letters = spell("QUILLED");
    SceneObject* row = find("@selectedArea");
    auto* layout = row->getComponent<LayoutGroup>();
    ASSERT_NE(layout, nullptr);
    std::vector<std::shared_ptr<LifeToken>> life;
    // Tokens are taken before the flight starts, because they can still be read after their
    // letters are destroyed.
    for (auto* l : letters) life.push_back(l->lifeToken());
    SceneObject* lastBox = level->currentAnswerArea->child(6);

    anim->letterMoveAnimation(letters);
    runTo(kStep);
    EXPECT_FALSE(layout->enabled()) << "the row stops arranging as the first step starts";
    EXPECT_GT(sx(letters[0]), 1.f);

    runTo(0.235);
    EXPECT_FLOAT_EQ(sx(letters[6]), 1.f) << "the last letter has not started";
    runTo(0.245);
    EXPECT_GT(sx(letters[6]), 1.f);
    runTo(0.34);
    EXPECT_NEAR(sx(letters[6]), 2.f, 1e-4) << "grown to 2 in 0.1 s";

    // One step before landing the letter still exists and is within 2 units of its box, and the
    // box is still empty: the text appears on landing, not during the flight.
    runTo(0.585);
    ASSERT_TRUE(life[6]->alive);
    EXPECT_LT(dist(letters[6]->worldPosition(), lastBox->worldPosition()), 2.f);
    EXPECT_EQ(boxText(6), "");
    EXPECT_FALSE(life[5]->alive) << "letter 5 landed at 0.55 s";
    runTo(0.59);
    EXPECT_FALSE(life[6]->alive) << "the last letter lands at 0.59 s";
    const std::string word = "QUILLED";
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(boxText(i), word.substr(i, 1)) << "box " << i;
    EXPECT_EQ(lastBox->getComponent<Image>()->color(), Color::rgb(168, 203, 94));
    // Every flown letter has left the row, so nothing remains there for the next word.
    EXPECT_EQ(row->childCount(), 0u);

    // The last box: 1.4 at +0.2 s, 1 at +0.3 s, 1.2 at +1.2 s, 0 at +1.5 s.
    runTo(0.79);
    EXPECT_NEAR(sx(lastBox), 1.4f, 1e-3);
    runTo(0.89);
    EXPECT_NEAR(sx(lastBox), 1.f, 1e-3);
    runTo(1.79);
    EXPECT_NEAR(sx(lastBox), 1.2f, 1e-3);

    // The hand-over at 2.09 s is bracketed: nothing one step earlier, exactly one call by 2.10 s,
    // with the boxes shrunk to 0 by then.
    runTo(2.085);
    EXPECT_TRUE(nextLevelTimes.empty());
    runTo(2.10);
    ASSERT_EQ(nextLevelTimes.size(), 1u);
    EXPECT_NEAR(nextLevelTimes[0], 2.09, kStep);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(sx(level->currentAnswerArea->child(i)), 0.f) << "box " << i;
    // Runs well past the end to show that the hand-over is not repeated.
    runTo(4.0);
    EXPECT_EQ(nextLevelTimes.size(), 1u);
}

// Eight letters meet four boxes: O, V, E and R land, while L, O, N and G are removed from the row
// and something is logged. The timing follows the four that fly, not the eight that were spelled.
TEST_F(AnimationTest, LettersBeyondTheRowAreDroppedAndTheFlowStillGoesOn) {
    useQuestionOf(4);
    auto letters = spell("OVERLONG");
    anim->letterMoveAnimation(letters);
    EXPECT_FALSE(Log::takeLines().empty());
    runTo(0.5);
    EXPECT_EQ(find("@selectedArea")->childCount(), 0u);
    EXPECT_EQ(boxText(3), "R");
    runTo(2.0);
    EXPECT_EQ(nextLevelTimes.size(), 1u) << "4 letters: last lands at 0.47 s, hand-over 1.97 s";
}

// ---------------------------------------------------------------------------------------------
// Wrong word

TEST_F(AnimationTest, ShakeReturnsHomeThenResetsWithItsIdOnce) {
    // The shake lasts 0.3 s. The distance from home is sampled every frame, must exceed 5 units at
    // some point so that a motionless target fails, and may not pass 15 apart from a small float
    // tolerance.
    SceneObject* target = find("@selectedStringText");
    const Vec2 home = target->position();
    anim->shakeObjectSafe(target, 41);
    float furthest = 0.f;
    // Summed steps may leave `now` a hair under 0.29, which costs one more frame and ends at
    // 0.295, still before the reset at 0.30.
    while (now < 0.29) {
        runTo(now + kStep);
        furthest = std::max(furthest, dist(target->position(), home));
    }
    EXPECT_GT(furthest, 5.f);
    EXPECT_LE(furthest, 15.f + 1e-3f);
    EXPECT_TRUE(resets.empty());
    runTo(0.30);
    // Compared exactly, not within a tolerance: a small leftover offset would add up over many
    // wrong words.
    EXPECT_EQ(target->position(), home);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].id, 41);
    runTo(1.0);
    EXPECT_EQ(resets.size(), 1u);
}

// The second shake begins while the first has the target displaced. Taking that displaced spot as
// home would leave the text off its place, so distance and end position are both measured from the
// spot noted before either shake.
TEST_F(AnimationTest, ASecondShakeMidwaySwingsAroundTheRestingPlace) {
    SceneObject* target = find("@selectedStringText");
    const Vec2 home = target->position();
    anim->shakeObjectSafe(target, 1);
    runTo(0.11);
    // Makes sure the target really is away from home at this moment; otherwise the second shake
    // would prove nothing.
    ASSERT_NE(target->position(), home);
    anim->shakeObjectSafe(target, 2);
    float furthest = 0.f;
    // Half a step of slack stops the loop at 0.41 even when the summed clock reads slightly less,
    // so no extra frame runs.
    while (now < 0.41 - kStep / 2) {
        runTo(now + kStep);
        furthest = std::max(furthest, dist(target->position(), home));
    }
    EXPECT_LE(furthest, 15.f + 1e-3f);
    EXPECT_EQ(target->position(), home);
    // The second shake does not cancel the first one's reset: id 1 still comes at 0.30 s, and id 2
    // at 0.11 + 0.3 = 0.41 s.
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_EQ(resets[0].id, 1);
    EXPECT_NEAR(resets[0].at, 0.30, kStep);
    EXPECT_EQ(resets[1].id, 2);
    EXPECT_NEAR(resets[1].at, 0.41, kStep);
}

// With no object to move, the reset must neither come at once nor be lost; it keeps the 0.3 s
// delay.
TEST_F(AnimationTest, ShakeWithoutAnObjectStillResetsAfterTheShakeTime) {
    anim->shakeObjectSafe(nullptr, 5);
    EXPECT_TRUE(resets.empty());
    runTo(0.295);
    EXPECT_TRUE(resets.empty());
    runTo(0.30);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].id, 5);
}

// ---------------------------------------------------------------------------------------------
// Shuffle

TEST_F(AnimationTest, ShuffleOfThreePairsSwapsThemAndAllowsAgainAt07) {
    // Positions are noted first, since the swap is judged by each letter standing where its
    // partner stood. Shuffling is refused from the call itself until 0.70 s, although the letters
    // are already in place at 0.40 s.
    SceneObject* palet = level->currentPalet;
    std::vector<Vec2> before;
    for (size_t i = 0; i < 7; ++i) before.push_back(palet->child(i)->position());
    anim->shuffleAnimation({{palet->child(0), palet->child(1)},
                            {palet->child(2), palet->child(3)},
                            {palet->child(4), palet->child(5)}});
    EXPECT_FALSE(gm->shuffleAllowed());
    runTo(0.195);
    EXPECT_EQ(palet->child(4)->position(), before[4]) << "pair 2 starts at 0.2 s";
    runTo(0.40);
    // Flipping the lowest bit gives the partner's index: 0 and 1, 2 and 3, 4 and 5. Letter 6
    // belongs to no pair and must not move.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(palet->child(i)->position(), before[i ^ 1u]) << i;
    EXPECT_EQ(palet->child(6)->position(), before[6]);
    runTo(0.695);
    EXPECT_FALSE(gm->shuffleAllowed());
    runTo(0.70);
    EXPECT_TRUE(gm->shuffleAllowed());
}

// ---------------------------------------------------------------------------------------------
// Shrinking and growing the play screen

TEST_F(AnimationTest, HideAllThenShowAllKeepsTheFriendButtonHidden) {
    bool hidden = false;
    // The completion is attached to what hideAll() returns and must fire with the end of the
    // shrinking at 0.30 s, not earlier.
    anim->hideAll()->onComplete([&] { hidden = true; });
    runTo(0.295);
    EXPECT_FALSE(hidden);
    runTo(0.30);
    EXPECT_TRUE(hidden);
    for (const char* area : {"@topBar", "@questionBar", "@gamebuttons", "@paletArea"})
        for (const auto& c : find(area)->children()) EXPECT_FLOAT_EQ(sx(c.get()), 0.f) << c->path();
    for (const auto& c : level->currentPalet->children()) EXPECT_FLOAT_EQ(sx(c.get()), 0.f);

    // Begins at 0.30 s from scale 0 everywhere, so the sizes checked at 0.61 s were all set by
    // showAll().
    anim->showAll();
    runTo(0.61);
    int friends = 0;
    for (const auto& c : find("@gamebuttons")->children()) {
        // The friend button is recognised by its name alone. The count of exactly one below guards
        // against a rename that would leave its special case untested.
        const bool isFriend = c->name().find("friend") != std::string::npos;
        friends += isFriend;
        EXPECT_FLOAT_EQ(sx(c.get()), isFriend ? 0.f : 0.75f) << c->name();
    }
    EXPECT_EQ(friends, 1);
    for (const char* area : {"@topBar", "@questionBar", "@paletArea"})
        for (const auto& c : find(area)->children()) EXPECT_FLOAT_EQ(sx(c.get()), 1.f) << c->path();
    for (const auto& c : level->currentAnswerArea->children()) EXPECT_FLOAT_EQ(sx(c.get()), 1.f);
    for (const auto& c : level->currentPalet->children()) EXPECT_FLOAT_EQ(sx(c.get()), 1.f);
}

// Both pop-ins start at time 0 and are followed together. The frame peaks at 0.30 s and rests at
// 0.50; the last box peaks at 0.40 and rests at 0.60; the last letter starts at 0.60, peaks at
// 0.90 and rests at 1.00.
TEST_F(AnimationTest, PaletteAndBoxesPopInOneAfterAnother) {
    anim->showPaletLetters();
    anim->showAnswerBoxes();
    SceneObject* frame = level->thePalet;
    SceneObject* last = level->currentPalet->child(6);
    SceneObject* lastBox = level->currentAnswerArea->child(6);
    // No frame has run yet: frame and letters must be at 0 from the call itself, or they would
    // flash at full size. The boxes instead stay at 1 until their turn.
    EXPECT_FLOAT_EQ(sx(frame), 0.f);
    EXPECT_FLOAT_EQ(sx(last), 0.f);
    runTo(0.30);
    EXPECT_NEAR(sx(frame), 1.2f, 1e-4);
    EXPECT_FLOAT_EQ(sx(lastBox), 1.f) << "box 6 starts at 0.3 s";
    runTo(0.40);
    EXPECT_NEAR(sx(lastBox), 1.2f, 1e-4);
    runTo(0.50);
    EXPECT_NEAR(sx(frame), 1.f, 1e-4);
    runTo(0.595);
    EXPECT_FLOAT_EQ(sx(last), 0.f) << "letter 6 starts at 0.6 s";
    runTo(0.60);
    EXPECT_NEAR(sx(lastBox), 1.f, 1e-4);
    runTo(0.90);
    EXPECT_NEAR(sx(last), 1.4f, 1e-4);
    runTo(1.00);
    EXPECT_NEAR(sx(last), 1.f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// House pictures

TEST_F(AnimationTest, HouseChangeLeavesTheNewPictureAtTheAnchorAndTheOldOneGone) {
    // House 3 gives hanePic03, which starts at the new-picture position and has reached the
    // current one by 0.10 s.
    perm->currentLevelNo = 3;
    anim->startupHaneSetter();
    SceneObject* first = level->currentHaneImg;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "hanePic03");
    EXPECT_EQ(first->parent(), level->currentHaneImgContainer);
    EXPECT_EQ(first->worldPosition(), level->haneImgNewPos->worldPosition());
    runTo(0.10);
    EXPECT_LT(dist(first->worldPosition(), level->haneImgCurrentPos->worldPosition()), 1e-3f);

    // A second start (back from the menu) replaces it; the replaced one goes 2 s later.
    anim->startupHaneSetter();
    SceneObject* second = level->currentHaneImg;
    // Taken while the replaced picture still exists, as it is destroyed later in this test.
    auto firstLife = first->lifeToken();
    runTo(0.20);
    EXPECT_LT(dist(first->worldPosition(), level->haneImgOldPos->worldPosition()), 1e-3f);
    runTo(2.195);
    EXPECT_TRUE(firstLife->alive);
    runTo(2.21);
    EXPECT_FALSE(firstLife->alive);

    int done = 0;
    // The clock already reads about 2.21 s, so the times of the change are counted from here.
    const double began = now;
    anim->nextHaneAction([&] { ++done; });
    // The current picture is the new one as soon as the call returns, while the old one is still
    // on its way out.
    SceneObject* next = level->currentHaneImg;
    EXPECT_EQ(next->name(), "hanePic04");
    auto secondLife = second->lifeToken();
    runTo(began + 2.0);
    EXPECT_LT(dist(next->worldPosition(), level->haneImgCurrentPos->worldPosition()), 1e-3f);
    EXPECT_LT(dist(second->worldPosition(), level->haneImgOld->worldPosition()), 1e-3f);
    // Both pictures are in place by 2 s, yet the callback and the removal of the old picture wait
    // until 4 s.
    runTo(began + 3.995);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(secondLife->alive);
    runTo(began + 4.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(secondLife->alive);
    // Two pictures of this name were made, one by each start; neither may remain.
    EXPECT_EQ(level->currentHaneImgContainer->findChild("hanePic03"), nullptr);
    EXPECT_EQ(level->currentHaneImg, next);
}

TEST_F(AnimationTest, HousePicturesComeFromTheRightList) {
    struct Case {
        int house;
        const char* startup;
        const char* next;
    };
    // Houses 20 and 21 stand on either side of a change of list: house 20 starts with picture 20
    // and must go on to 21. House 25 leads to the last picture, 26.
    for (const Case& c : {Case{1, "hanePic01", "hanePic02"}, Case{20, "hanePic20", "hanePic21"},
                          Case{21, "hanePic21", "hanePic22"}, Case{25, "hanePic25", "hanePic26"}}) {
        SCOPED_TRACE(c.house);
        perm->currentLevelNo = c.house;
        anim->startupHaneSetter();
        EXPECT_EQ(level->currentHaneImg->name(), c.startup);
        // An empty callback must be accepted too.
        anim->nextHaneAction({});
        EXPECT_EQ(level->currentHaneImg->name(), c.next);
        // Lets the 4 s change finish before the next house, so no removal is still pending then.
        runTo(now + 4.1);
    }
}

TEST_F(AnimationTest, AHouseWithoutPictureIsLoggedAndTheChangeStillEnds) {
    // Pictures exist for houses 1 to 26; these values fall just below, just above and well below
    // that range.
    for (int house : {0, 27, -3}) {
        SCOPED_TRACE(house);
        perm->currentLevelNo = house;
        Log::takeLines();
        anim->startupHaneSetter();
        EXPECT_FALSE(Log::takeLines().empty());
    }
    perm->currentLevelNo = 26;  // the last house has no next one
    int done = 0;
    const double began = now;
    // There is no picture 27 to bring in, but the callback must still come after 4 s, or the flow
    // waiting for it would stop.
    anim->nextHaneAction([&] { ++done; });
    EXPECT_FALSE(Log::takeLines().empty());
    runTo(began + 3.99);
    EXPECT_EQ(done, 0);
    runTo(began + 4.01);
    EXPECT_EQ(done, 1);
}

// ---------------------------------------------------------------------------------------------
// Pulses

TEST_F(AnimationTest, PulsesRunTheirCourse) {
    // Four pulses run side by side on different objects. A pop lasts 0.2 s with its peak halfway,
    // so the short pulse peaks at 0.10 and 0.30 s, and the seventh pop of the long one at 6 × 0.2
    // + 0.1 = 1.30 s.
    SceneObject* counter = find("@ipucubutton");
    SceneObject* notice = find("@shuffleButton");
    SceneObject* friendButton = find("@askfriendbutton");
    SceneObject* gift = find("@gameGiftArea");
    anim->zoomShakeAnim(counter, 1.2f);
    anim->zoomShakeLongAnim(notice, 1.3f);
    friendButton->setScale(0.f);
    anim->appearFromZeroWithVal(friendButton, 0.75f);
    anim->infiniteZoomingAnim(gift, 1.1f, 0.5f);
    runTo(0.10);
    EXPECT_NEAR(sx(counter), 1.2f, 1e-4);
    runTo(0.30);
    EXPECT_NEAR(sx(counter), 1.2f, 1e-4) << "the second pop";
    EXPECT_NEAR(sx(friendButton), 0.75f, 1e-4);
    runTo(0.40);
    EXPECT_NEAR(sx(counter), 1.f, 1e-4);
    runTo(1.30);
    EXPECT_NEAR(sx(notice), 1.3f, 1e-4) << "the seventh pop";
    runTo(1.40);
    EXPECT_NEAR(sx(notice), 1.f, 1e-4);
    // The endless pulse takes 0.5 s each way, and 10.5 s is the end of its 21st half, an odd one,
    // so it stands at its peak.
    runTo(10.5);
    EXPECT_NEAR(sx(gift), 1.1f, 1e-3) << "still pulsing";
    // Counted just before the destruction, so the check holds however many other tweens run:
    // destroying the object must end exactly its own.
    const size_t running = engine().tweens().activeCount();
    gift->destroy();
    runTo(10.6);
    EXPECT_EQ(engine().tweens().activeCount(), running - 1);
}

// ---------------------------------------------------------------------------------------------
// Sounds

struct Expect {
    const char* name;
    float minSeconds, maxSeconds;
};
// Length limits in seconds. Each of the six notes must last at least 0.3 s, the stretch the pitch
// test measures.
constexpr Expect kSounds[] = {
    {"letter", 0.02f, 0.1f},     {"do", 0.3f, 1.2f},      {"re", 0.3f, 1.2f},
    {"mi", 0.3f, 1.2f},          {"fa", 0.3f, 1.2f},      {"sol", 0.3f, 1.2f},
    {"la", 0.3f, 1.2f},          {"correct", 0.4f, 1.5f}, {"applause", 1.5f, 4.f},
    {"applauseLoop", 1.5f, 4.f}, {"fanfare", 0.8f, 2.f},  {"coin", 0.2f, 0.8f},
    {"shuffle", 0.15f, 0.8f},    {"hint", 0.2f, 0.9f},    {"wrong", 0.25f, 0.6f},
};

// Root mean square of the loudest 50 ms, which follows perceived loudness better than the peak. A
// clip shorter than 50 ms is measured whole, as w shrinks to its length.
float loudest50ms(const SoundSynth::Samples& s) {
    const size_t w = std::min(s.size(), SoundSynth::frames(0.05f));
    double best = 0;
    for (size_t a = 0; a + w <= s.size(); a += 220) {
        double sum = 0;
        for (size_t i = a; i < a + w; ++i) sum += double(s[i]) * s[i];
        // Mean squares are compared and the root is taken once at the end; a steady 0.5 gives 0.25
        // and so returns 0.5.
        best = std::max(best, sum / double(w));
    }
    return float(std::sqrt(best));
}

// Strength of one frequency over the first `seconds` (a single DFT bin).
double strengthAt(const SoundSynth::Samples& s, double hz, double seconds) {
    const size_t n = std::min(s.size(), SoundSynth::frames(float(seconds)));
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * hz * double(i) / SoundSynth::kSampleRate;
        re += s[i] * std::cos(a);
        im += s[i] * std::sin(a);
    }
    return std::hypot(re, im);
}

TEST(GameSounds, EachIsRegisteredSaneLevelledAndTheSameEveryTime) {
    registerGameSounds();
    float quietest = 1.f, loudest = 0.f;
    for (const Expect& e : kSounds) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(SoundLibrary::global().has(std::string("synth:") + e.name));
        const auto s = makeGameSound(e.name);
        const float seconds = float(s.size()) / SoundSynth::kSampleRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        const float peak = SoundSynth::peak(s);
        EXPECT_LE(peak, 0.9f + 1e-5f);
        EXPECT_GT(peak, 0.2f);
        // Stops at the first infinite or undefined sample instead of reporting each one.
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(std::abs(s.back()), 0.01f) << "no click at the end";
        const float level = loudest50ms(s);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
        // A second synthesis must match sample for sample, so any randomness in a sound has to
        // repeat itself.
        EXPECT_EQ(makeGameSound(e.name), s);
    }
    EXPECT_GT(quietest, 0.1f);
    // The ratio spans all sounds: with the quietest at 0.2, the loudest must stay below 0.4.
    EXPECT_LT(loudest / quietest, 2.f) << "the sounds sit at about one loudness";
    EXPECT_TRUE(makeGameSound("nonesuch").empty());
}

TEST(GameSounds, NotesRingAtTheirPitchesFromC4ToA4) {
    // MIDI note numbers; mi to fa is a single semitone, the other neighbours are two apart.
    const std::pair<const char*, int> notes[] = {{"do", 60}, {"re", 62},  {"mi", 64},
                                                 {"fa", 65}, {"sol", 67}, {"la", 69}};
    for (auto [name, midi] : notes) {
        SCOPED_TRACE(name);
        const auto s = makeGameSound(name);
        const double f = SoundSynth::noteFrequency(midi);
        // 0.3 s is long enough to part semitones: at C4, about 262 Hz, the next is some 15.6 Hz
        // away, nearly five full cycles over that time.
        const double at = strengthAt(s, f, 0.3);
        // Clearly stronger than the semitones on either side.
        EXPECT_GT(at, 2.0 * strengthAt(s, f * std::pow(2.0, 1.0 / 12), 0.3));
        EXPECT_GT(at, 2.0 * strengthAt(s, f / std::pow(2.0, 1.0 / 12), 0.3));
    }
}

TEST_F(AnimationTest, SoundObjectsNameRegisteredClips) {
    const char* names[] = {"coinSong",       "shuffleSound", "clapsSound",
                           "clapsSoundLoop", "haneEndSound", "ipucuSound",
                           "letterPlayer",   "correctSound", "wrongSound"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        SceneObject* o = find(std::string("sounds/") + n);
        ASSERT_NE(o, nullptr);
        auto* src = o->getComponent<AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_TRUE(SoundLibrary::global().has(src->clipName()));
        // One comparison covers both directions: the looping claps must loop and the other eight
        // must not.
        EXPECT_EQ(src->source().loop(), std::string(n) == "clapsSoundLoop");
    }
}

}  // namespace
}  // namespace qm
