// The helps on top of the game in the real main scene: the first-run guide's moments, the
// keyboard hint line, the wrong word's colour and sound, the settings' player options (stored,
// kept over a restart), the high-contrast answer boxes and the rate-us stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/device/device.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_drawer.hpp"
#include "engine/ui/slider.hpp"
#include "game/global_manager.hpp"
#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "game/play_help_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_rules.hpp"
#include "persistence/perm_data.hpp"
#include "support/game_fixture.hpp"
#include "ui/player_options.hpp"

namespace qm {
namespace {

// Drives the real main scene with taps and keys and reads the result back from labels, images and
// preferences. The helpers look their objects up on every call and keep no pointers, so they can
// be used again after restart() and a new startMain().
class PlayHelpTest : public test::GameFixture {
  protected:
    void TearDown() override {
        // The keyboard flag is static and outlives the fixture, so a test that switched it off
        // would change the ones after it.
        Device::setHasKeyboard(true);
        test::GameFixture::TearDown();
    }
    // The English game past its loading panel, on the main menu.
    void startMain() {
        // The language has to be stored before the scene loads; the texts expected in these tests
        // are the English ones.
        engine().prefs().setString("gamelang", "EN");
        loadScene("Main");
        settle();
        advance(4.2);
    }
    // ... and on the play screen, the palette popped in and the guide's first delay over.
    void startPlaying() {
        startMain();
        tap("@oldStartButton");
        advance(1.6);
    }
    GlobalManager& gm() { return *GlobalManager::instance; }
    LevelManager& level() { return gm().get<LevelManager>(); }
    LetterControl& letters() { return gm().get<LetterControl>(); }
    PlayHelpManager& help() { return *find("controller")->getComponent<PlayHelpManager>(); }
    bool active(const std::string& path) {
        SceneObject* o = find(path);
        // A path that finds nothing counts as inactive, so EXPECT_FALSE(active(...)) also passes
        // when the object does not exist.
        return o && o->activeInHierarchy();
    }
    // The text of the k-th letter on the palette of the question on screen.
    std::string letterText(size_t k) {
        SceneObject* t = level().currentPalet->child(k)->findPath("button/Text");
        return t->getComponent<Label>()->text();
    }
    void type(const std::string& text) {
        // The text goes through the engine's key input, the way a player's typing does, and
        // settle() lets the game handle it before the test looks.
        engine().keys().typeText(text);
        settle();
    }
    void press(KeyEvent::Kind kind) {
        engine().keys().push({kind, {}});
        settle();
    }
    Label& word() { return *letters().selectedStringText; }
    void openSettings() {
        find("@settings")->setActive(true);
        settle();
    }
    std::string switchText(const char* name) {
        return find(std::string("@") + name)->getComponent<Label>()->text();
    }
    float switchValue(const char* name) {
        return find(std::string("@") + name)->getComponent<Slider>()->value();
    }
};

// --- the first-run guide ---

TEST_F(PlayHelpTest, GuideSwipesTheAnswerThenTellsOfTypingAndStepsAsideWhileThePlayerSpells) {
    startPlaying();
    // Passing false reads the question already on screen without asking for a new one.
    const std::string answer = gm().get<QuestionBase>().getCurrentQuestion(false).answer;
    ASSERT_TRUE(help().handShowing());
    EXPECT_FALSE(help().textShowing()) << "the typing line waits for the first pass";
    EXPECT_FALSE(active("@keyboardHint")) << "the guide has the place under the boxes";

    // Halfway along the first stroke the hand is between the answer's first two letters and
    // the trail runs from the first letter to the hand.
    advance(PlayHelpManager::kPress + PlayHelpManager::kStep / 2 - 0.6);
    // Finds the palette letter with this text, or null when there is none. When the answer has the
    // same letter twice, the first one in child order is returned.
    auto letterOf = [&](const std::string& ch) -> SceneObject* {
        for (const auto& c : level().currentPalet->children())
            if (c->findPath("button/Text")->getComponent<Label>()->text() == ch) return c.get();
        return nullptr;
    };
    // substr counts bytes, which is the same as letters for the plain English alphabet.
    SceneObject* first = letterOf(answer.substr(0, 1));
    SceneObject* second = letterOf(answer.substr(1, 1));
    ASSERT_TRUE(first && second);
    const Vec2 a = first->findChild("button")->worldPosition();
    const Vec2 b = second->findChild("button")->worldPosition();
    auto* trail = find("@guideTrail")->child(0)->getComponent<LineDrawer>();
    // Point 0 of the trail is fixed on the letter where the stroke began, and point 1 is the
    // moving end under the hand.
    EXPECT_NEAR(trail->position(0).x, a.x, 1.f);
    EXPECT_NEAR(trail->position(0).y, a.y, 1.f);
    const Vec2 tip = trail->position(1);
    EXPECT_GT(std::abs(tip.x - a.x) + std::abs(tip.y - a.y), 5.f) << "the trail has grown";
    // Distances are summed over x and y. The tip must be nearer to the second letter than the
    // first letter is, which rules out a trail growing in the wrong direction.
    EXPECT_LT(std::abs(tip.x - b.x) + std::abs(tip.y - b.y),
              std::abs(a.x - b.x) + std::abs(a.y - b.y));

    advance(4.0);  // past a whole pass of at most seven letters
    EXPECT_TRUE(help().textShowing());
    EXPECT_EQ(find("@guideText")->getComponent<Label>()->text(),
              "You can also type the letters on your keyboard.");

    // Spelling: the guide gets out of the way, and comes back a moment after the word goes.
    type(letterText(0));
    EXPECT_FALSE(help().handShowing());
    EXPECT_FALSE(help().textShowing());
    press(KeyEvent::Kind::Backspace);
    // Emptying the word does not bring the hand back at once; a rest and a new press have to pass
    // first.
    EXPECT_FALSE(help().handShowing());
    advance(PlayHelpManager::kRest + PlayHelpManager::kPress);
    EXPECT_TRUE(help().handShowing());
    EXPECT_TRUE(help().textShowing()) << "the typing line was said already";
}

TEST_F(PlayHelpTest, ASolvedWordEndsTheGuideForGoodButAWrongOneDoesNot) {
    startPlaying();
    const std::string answer = gm().get<QuestionBase>().getCurrentQuestion(false).answer;
    // The first two letters in palette order serve as the wrong word, so the test relies on them
    // not spelling an answer.
    type(letterText(0) + letterText(1));
    press(KeyEvent::Kind::Enter);
    advance(0.3 + PlayHelpManager::kRest + PlayHelpManager::kPress);  // shaken away, a rest
    EXPECT_TRUE(help().handShowing()) << "a wrong word leaves the guide on";
    // The stored state must still be GUIDE_NEW, so a player who quits after a wrong word gets the
    // guide again at the next launch.
    EXPECT_EQ(engine().prefs().getInt(PlayHelpManager::kGuideKey), PlayHelpManager::GUIDE_NEW);

    type(answer);
    press(KeyEvent::Kind::Enter);
    EXPECT_FALSE(help().handShowing());
    // The end of the guide is stored as soon as Enter accepts the word, before the next question
    // comes, so quitting right then does not bring it back.
    EXPECT_EQ(engine().prefs().getInt(PlayHelpManager::kGuideKey), PlayHelpManager::GUIDE_DONE);
    advance(4);  // the next question
    EXPECT_FALSE(help().handShowing());
    EXPECT_TRUE(active("@keyboardHint"));

    // The restart makes the game read the guide's state from the preferences; the five seconds
    // then give the hand and the typing line time to appear if they were still wanted.
    restart();
    startPlaying();
    advance(5);
    EXPECT_FALSE(help().handShowing());
    EXPECT_FALSE(help().textShowing());
}

TEST_F(PlayHelpTest, InTheDailyPuzzleTheHandSwipesTheDailyAnswer) {
    startMain();
    // The daily puzzle is opened from the main menu, so startMain() is used here and not
    // startPlaying(), which would start the ordinary game.
    gm().get<DailyPuzzleManager>().enterDailyPuzzleAreaButton();
    settle();
    tap("@dailyPuzzleScreen/playButton");
    ASSERT_TRUE(gm().dailyActive());
    auto q = gm().get<DailyPuzzleManager>().getQuestion();
    ASSERT_TRUE(q);
    advance(1.6 + PlayHelpManager::kPress);
    ASSERT_TRUE(help().handShowing());
    // The first stroke leaves the palette letter holding the daily answer's first letter.
    auto* trail = find("@guideTrail")->child(0)->getComponent<LineDrawer>();
    // The trail gives just a position, so the loop looks for the palette letter whose button lies
    // within one unit of it on both axes.
    const Vec2 from = trail->position(0);
    std::string under;
    for (const auto& c : level().currentPalet->children()) {
        const Vec2 p = c->findChild("button")->worldPosition();
        if (std::abs(p.x - from.x) < 1.f && std::abs(p.y - from.y) < 1.f)
            under = c->findPath("button/Text")->getComponent<Label>()->text();
    }
    EXPECT_EQ(under, q->answer.substr(0, under.size()));
    // Needed beside the comparison above: if no letter lay under the trail, both sides there would
    // be empty strings and would match.
    EXPECT_FALSE(under.empty());
}

TEST_F(PlayHelpTest, APlayerPastTheFirstQuestionIsNoNewPlayer) {
    // Progress from before the guide existed, or loaded from the cloud.
    engine().prefs().setInt(PermData::questionNoKey(Lang::EN), 12);
    // The three values describe one position: question 12 overall is index 11 of house 1, as
    // indexes start at 0. They are set before the launch, which reads them.
    engine().prefs().setInt(PermData::levelNoKey(Lang::EN), 1);
    engine().prefs().setInt(PermData::questionIndexKey(Lang::EN), 11);
    startPlaying();
    advance(5);
    EXPECT_FALSE(help().handShowing());
    // The default of -1 tells a missing key from a stored one, so this proves that GUIDE_DONE was
    // written and the hand was not merely hidden.
    EXPECT_EQ(engine().prefs().getInt(PlayHelpManager::kGuideKey, -1), PlayHelpManager::GUIDE_DONE);
}

TEST_F(PlayHelpTest, PanelsOverThePlayScreenHideTheGuideAndTheHint) {
    startPlaying();
    ASSERT_TRUE(help().handShowing());
    find("@quitpanel")->setActive(true);
    settle();
    EXPECT_FALSE(help().handShowing());
    EXPECT_FALSE(active("@keyboardHint"));
    find("@quitpanel")->setActive(false);
    // Closing the panel starts the guide's delay afresh, so the test waits the whole kStartDelay
    // and a little more before it expects the hand.
    advance(PlayHelpManager::kStartDelay + 0.1);
    EXPECT_TRUE(help().handShowing());
}

TEST_F(PlayHelpTest, WithoutAKeyboardNeitherTheTypingLineNorTheHintShows) {
    Device::setHasKeyboard(false);
    startPlaying();
    advance(5);
    EXPECT_TRUE(help().handShowing()) << "the swipe is shown all the same";
    EXPECT_FALSE(help().textShowing());
    // With the guide ended, its place under the boxes is free, so the missing keyboard is the one
    // reason left for the hint to stay hidden.
    help().setGuideWanted(false);
    settle();
    EXPECT_FALSE(active("@keyboardHint"));
    // Plugging in a keyboard during play is enough for the hint to appear; no new question or
    // scene is needed.
    Device::setHasKeyboard(true);
    settle();
    EXPECT_TRUE(active("@keyboardHint"));
    type(letterText(0));
    EXPECT_FALSE(active("@keyboardHint")) << "the word being spelled has the place";
}

// --- the wrong word ---

TEST_F(PlayHelpTest, AWrongWordShakesInTheWarningColourWithItsSoundAndAFreshWordIsPlain) {
    // The guide is marked done before the launch so that it takes no part in what these checks
    // see.
    engine().prefs().setInt(PlayHelpManager::kGuideKey, PlayHelpManager::GUIDE_DONE);
    startPlaying();
    const Color plain = word().color();
    ASSERT_NE(letters().wrongSound, nullptr);
    // The count is compared with this starting value, so sounds played earlier do not matter.
    const int plays = letters().wrongSound->playCount();
    type(letterText(0) + letterText(1));
    press(KeyEvent::Kind::Enter);
    EXPECT_EQ(word().color(), letters().wrongWordColor);
    EXPECT_NE(word().color(), plain);
    EXPECT_EQ(letters().wrongSound->playCount(), plays + 1);
    // The shake lasts about 0.3 s, so by 0.35 s the wrong word has been cleared and its colour put
    // back.
    advance(0.35);
    EXPECT_EQ(word().color(), plain);
    EXPECT_EQ(word().text(), "");

    // A second word started during the shake is plain from its first letter and stays.
    type(letterText(1) + letterText(0));
    press(KeyEvent::Kind::Enter);
    advance(0.1);
    // Typed 0.1 s into the shake, while the clean-up of the wrong word is still to come.
    type(letterText(2));
    EXPECT_EQ(word().color(), plain);
    // Now 0.4 s after Enter, past the moment when the old shake would have ended. Its late
    // clean-up must not wipe the new letter or change its colour.
    advance(0.3);
    EXPECT_EQ(word().text(), letterText(2));
    EXPECT_EQ(word().color(), plain);
}

TEST_F(PlayHelpTest, TheWrongSoundKeepsToTheSoundSetting) {
    engine().prefs().setInt(PlayHelpManager::kGuideKey, PlayHelpManager::GUIDE_DONE);
    // Set before the scene loads, so the game starts with its sounds off.
    engine().prefs().setInt("sounds", 0);
    startPlaying();
    const int plays = letters().wrongSound->playCount();
    type(letterText(0) + letterText(1));
    press(KeyEvent::Kind::Enter);
    EXPECT_EQ(word().color(), letters().wrongWordColor) << "the colour says it without sound";
    EXPECT_EQ(letters().wrongSound->playCount(), plays);
}

// --- the settings' player options ---

TEST_F(PlayHelpTest, PlayerOptionsAreStoredAndSurviveARestart) {
    startMain();
    openSettings();
    // A new player: the guide is on, the high-contrast look off.
    EXPECT_EQ(switchText("guideSwitchText"), "ON");
    EXPECT_EQ(switchText("contrastSwitchText"), "OFF");
    EXPECT_FLOAT_EQ(switchValue("contrastSwitch"), 0.f);
    EXPECT_EQ(switchText("guideOptionText"), "Show the guide again");
    EXPECT_EQ(switchText("contrastOptionText"), "High-contrast boxes");

    // Each tap flips its option: the contrast goes from off to on, the guide from on to off.
    tap("@contrastOption");
    tap("@guideOption");
    EXPECT_EQ(engine().prefs().getInt(PlayerOptions::kHighContrastKey), 1);
    EXPECT_EQ(engine().prefs().getInt(PlayHelpManager::kGuideKey), PlayHelpManager::GUIDE_DONE);
    // The level takes the new look straight from the tap, without a restart or a new question.
    EXPECT_TRUE(level().highContrastBoxes);
    settle();
    EXPECT_EQ(switchText("contrastSwitchText"), "ON");
    EXPECT_FLOAT_EQ(switchValue("contrastSwitch"), 1.f);
    EXPECT_EQ(switchText("guideSwitchText"), "OFF");

    restart();
    startMain();
    EXPECT_TRUE(level().highContrastBoxes);
    openSettings();
    EXPECT_EQ(switchText("contrastSwitchText"), "ON");
    EXPECT_EQ(switchText("guideSwitchText"), "OFF");
    // Asking for the guide again brings it on the next question, even far into the game.
    tap("@guideOption");
    // Switching the guide back on stores GUIDE_AGAIN and not GUIDE_NEW, which keeps a player's
    // request apart from the state of a new player.
    EXPECT_EQ(engine().prefs().getInt(PlayHelpManager::kGuideKey), PlayHelpManager::GUIDE_AGAIN);
    // Turned off again so that the second restart proves that the off state is stored as well.
    tap("@contrastOption");
    find("@settings")->setActive(false);

    restart();
    startPlaying();
    EXPECT_FALSE(level().highContrastBoxes);
    EXPECT_TRUE(help().handShowing());
}

// --- the look of the answer boxes ---

double luminance(Color c) {
    // Undoes the sRGB curve for one channel, given as 0 to 1: a short straight part near black, a
    // power curve above it.
    auto lin = [](float v) {
        return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Relative luminance as the web contrast guidelines define it. The weights add up to 1, so
    // black gives 0 and white 1; pure red gives 0.2126.
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

TEST_F(PlayHelpTest, HighContrastBoxesDifferByLightnessAndPatternAndRepaintWhenSwitched) {
    engine().prefs().setInt(PlayHelpManager::kGuideKey, PlayHelpManager::GUIDE_DONE);
    startPlaying();
    // The row needs at least three boxes: child 0 becomes solved, child 1 hinted, and child 2
    // stays empty for comparison.
    SceneObject* row = level().currentAnswerArea;
    SceneObject* solved = row->child(0);
    SceneObject* hinted = row->child(1);
    // Both boxes are filled before any switch, so the loop checks that letters already on screen
    // are repainted, not just later ones.
    level().setLetterCorrect(solved, "A");
    level().setLetterIpucu(hinted, "B");
    auto image = [](SceneObject* box) { return box->getComponent<Image>(); };
    auto ink = [](SceneObject* box) { return box->child(0)->getComponent<Label>()->color(); };

    // What each box shows: its tint, its picture, and the colour its letter sits on.
    struct Look {
        bool highContrast;
        Color solvedFill;
        std::string solvedSprite;
        Color solvedFace;
        Color hintedFill;
        std::string hintedSprite;
        Color hintedFace;
    };
    const Color white = Color::rgb(255, 255, 255);
    const Look standard{
        false, Color::rgb(168, 203, 94), "", Color::rgb(168, 203, 94), Color::rgb(255, 0, 0),
        "",    Color::rgb(255, 0, 0)};
    // In this look the tint is white and the picture brings the colour. The face colours are
    // therefore written out by hand and have to follow the two pictures when those change.
    const Look contrast{true,
                        white,
                        "art/ui/box_solved.svg",
                        Color::rgb(0x0B, 0x10, 0x20),
                        white,
                        "art/ui/box_hinted.svg",
                        Color::rgb(0xFF, 0xE9, 0xA6)};
    // The standard look comes twice, so switching back must also undo what the high-contrast look
    // changed.
    for (const Look& l : {standard, contrast, standard}) {
        SCOPED_TRACE(l.highContrast ? "high contrast" : "standard");
        level().setHighContrastBoxes(l.highContrast);
        EXPECT_EQ(image(solved)->color(), l.solvedFill);
        EXPECT_EQ(image(solved)->sprite(), l.solvedSprite);
        EXPECT_EQ(image(hinted)->color(), l.hintedFill);
        EXPECT_EQ(image(hinted)->sprite(), l.hintedSprite);
        EXPECT_EQ(solved->child(0)->getComponent<Label>()->text(), "A");
        EXPECT_EQ(hinted->child(0)->getComponent<Label>()->text(), "B");
        // The mark sets a hinted box apart without relying on its colour, and it has to survive
        // each repaint.
        EXPECT_TRUE(hinted->findChild("hintMark")->activeSelf());
        EXPECT_FALSE(solved->findChild("hintMark")->activeSelf());
        EXPECT_FALSE(row->child(2)->child(0)->activeSelf()) << "an empty box stays empty";
        // The letter reads on its box in either look (at least 4.5:1).
        for (auto [box, face] :
             {std::pair{solved, l.solvedFace}, std::pair{hinted, l.hintedFace}}) {
            const double f = luminance(face), t = luminance(ink(box));
            // The contrast ratio is (lighter + 0.05) / (darker + 0.05). On the red box white ink
            // would give 1.05 / 0.2626, about 4.0, and fail; black ink gives 0.2626 / 0.05, about
            // 5.3.
            EXPECT_GE((std::max(f, t) + 0.05) / (std::min(f, t) + 0.05), 4.5);
        }
        // The cream face has a luminance of about 0.82 and the dark blue one about 0.005, well
        // over 0.6 apart. The standard green and red, about 0.52 and 0.21, would not pass, so the
        // check is limited to this look.
        if (l.highContrast) {
            // Dark against light, not only one hue against another.
            EXPECT_GT(luminance(l.hintedFace) - luminance(l.solvedFace), 0.6);
        }
    }
    // Left on for the last check: clearing a box must remove the hinted picture even while the
    // high-contrast look is active.
    level().setHighContrastBoxes(true);
    // A new question paints its boxes plain again.
    level().setLetterDefault(hinted);
    EXPECT_EQ(image(hinted)->sprite(), "");
    EXPECT_EQ(image(hinted)->color(), Color::rgb(255, 255, 255));
}

// --- the rate-us stars ---

TEST_F(PlayHelpTest, RateUsStarsAreFilledUpToTheChosenOne) {
    startMain();
    find("@rateUsPanel")->setActive(true);
    settle();
    // The choice goes up and then down, so stars filled by an earlier tap have to be emptied
    // again: after 5, choosing 1 leaves four empty.
    for (int chosen : {2, 5, 1}) {
        SCOPED_TRACE(chosen);
        tap("@rateUsPanel/button" + std::to_string(chosen));
        for (int k = 1; k <= 5; ++k) {
            SceneObject* star = find("@rateUsPanel/button" + std::to_string(k));
            const bool filled = k <= chosen;
            EXPECT_EQ(star->getComponent<Image>()->sprite(),
                      filled ? "art/ui/star.svg" : "art/ui/star_empty.svg")
                << k;
            // An unfilled star is also faded, so picture and alpha must change together.
            EXPECT_FLOAT_EQ(star->alpha(), filled ? 1.f : 0.36f) << k;
        }
    }
}

}  // namespace
}  // namespace qm
