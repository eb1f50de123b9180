// Spelling on the palette in the real main scene: the swipe through the pointer as the window
// delivers it, notes, the check on release, the wrong-word shake and keyboard spelling.
#include <cctype>

#include "engine/text/utf8.hpp"
#include "letter_fixture.hpp"

namespace qm::test {
namespace {

// ---------------------------------------------------------------------------------------------
// The swipe

TEST_F(LetterControlTest, PressMoveOverLettersAndBackThroughThePointer) {
    // startPlay has to run before any other helper: it fills gm, lc, palet and answer, which the
    // helpers use directly.
    startPlay();
    // Three letters are swiped and the fourth stays out of the word, as the one that must remain
    // unpainted.
    ASSERT_GE(palet->childCount(), 4u);
    SceneObject *a = letter(0), *b = letter(1), *c = letter(2), *d = letter(3);
    const std::string ta = textOf(a)->text(), tb = textOf(b)->text(), tc = textOf(c)->text();

    down(a);
    EXPECT_EQ(gm->touchedLetter, a);
    EXPECT_FALSE(gm->shuffleButton->activeSelf());  // hidden while a word is spelled
    // Buttons hear enter while the pointer is held: the swipe adds b and c.
    moveTo(b);
    moveTo(c);
    EXPECT_EQ(word(), ta + tb + tc);
    EXPECT_EQ(shown(), ta + tb + tc);
    EXPECT_EQ(lc->selectedLetters, (std::vector<SceneObject*>{a, b, c}));
    EXPECT_TRUE(painted(a) && painted(b) && painted(c));
    EXPECT_FALSE(painted(d));
    // Fixed lines join the letters; the live one runs from the last letter to the pointer.
    EXPECT_EQ(lineOf(a)->position(0), at(a));
    // Each letter owns the line that starts at its own button, so a's line ends at b and b's line
    // ends at c. The last letter's line has no next letter to end at and therefore serves as the
    // live one.
    EXPECT_EQ(lineOf(a)->position(1), at(b));
    EXPECT_EQ(lineOf(b)->position(1), at(c));
    // This point has to miss the letter buttons: touching d, for example, would add it to the word
    // and break the count of three below.
    Vec2 free{20.f, 20.f};
    moveTo(free);
    EXPECT_EQ(lc->lineRenderer, lineOf(c));
    EXPECT_EQ(lineOf(c)->position(0), at(c));
    EXPECT_EQ(lineOf(c)->position(1), free);

    // A letter already in the word, other than the one before the last, changes nothing.
    moveTo(a);
    EXPECT_EQ(word(), ta + tb + tc);
    EXPECT_EQ(lc->selectedLetters.size(), 3u);

    // Back onto the letter before the last takes the last away.
    moveTo(b);
    EXPECT_EQ(word(), ta + tb);
    EXPECT_EQ(shown(), ta + tb);
    EXPECT_EQ(lc->selectedLetters, (std::vector<SceneObject*>{a, b}));
    EXPECT_FALSE(painted(c));
    EXPECT_EQ(lineOf(c)->position(0), lineOf(c)->position(1));  // cleared
    EXPECT_EQ(lc->lineRenderer, lineOf(b));
    moveTo(free);
    EXPECT_EQ(lineOf(b)->position(0), at(b));
    EXPECT_EQ(lineOf(b)->position(1), free);
    EXPECT_TRUE(logged(Log::takeLines(), "EXIT: " + b->name()));

    up();
    EXPECT_EQ(gm->touchedLetter, nullptr);
    EXPECT_TRUE(lc->selectedLetters.empty());
    EXPECT_TRUE(lc->paintedLetters.empty());
    EXPECT_TRUE(gm->shuffleButton->activeSelf());
    for (SceneObject* l : {a, b, c}) {
        EXPECT_FALSE(painted(l));
        // A line with both ends on one point has no length, which is how the test recognises a
        // cleared line without knowing where it was left.
        EXPECT_EQ(lineOf(l)->position(0), lineOf(l)->position(1)) << l->name();
    }
}

TEST_F(LetterControlTest, OneLetterReleaseIsWrongAndShakenAway) {
    startPlay();
    // With a one-letter answer, letter(0) alone could be right and the test would not reach the
    // wrong-word path.
    ASSERT_GT(utf8::length(answer), 1u);
    const int plays = lc->correctSound->playCount();
    down(letter(0));
    up();
    // Wrong: the word stays while it shakes, then goes; nothing is counted.
    EXPECT_EQ(word(), textOf(letter(0))->text());
    // A right answer turns actionAllowed off at release, so it staying on shows that the word was
    // refused and that the shake does not lock the input.
    EXPECT_TRUE(gm->actionAllowed());
    EXPECT_TRUE(flyingLetters().empty());
    advance(0.35);
    EXPECT_EQ(word(), "");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(lc->correctSound->playCount(), plays);
    EXPECT_FALSE(logged(Log::takeLines(), "CORRECT!"));
}

TEST_F(LetterControlTest, ASecondWordWithinTheShakeIsNotClearedByIt) {
    startPlay();
    down(letter(0));
    up();
    // The id at the first release is kept to show that starting another word changes it. The
    // delayed clear of the first word then no longer matches and has to leave the new word alone.
    const int firstId = lc->clearId;
    advance(0.1);
    down(letter(1));
    moveTo(letter(2));
    EXPECT_NE(lc->clearId, firstId);
    const std::string second = textOf(letter(1))->text() + textOf(letter(2))->text();
    // Together with the 0.1 s above this makes 0.4 s since the first release, more than the 0.35 s
    // after which a lone wrong word is gone. The second word is still held, so it has no shake of
    // its own yet.
    advance(0.3);  // the first word's shake is over
    EXPECT_EQ(word(), second);
    EXPECT_EQ(shown(), second);
    // This line proves that the delayed clear did run and declined. Without it the test would also
    // pass if the clear had simply not come yet.
    EXPECT_TRUE(logged(Log::takeLines(), "**** SHAKE SONUCU CLEAR OLMADI. SIK KULLANIM!"));
    up();
    advance(0.35);
    EXPECT_EQ(word(), "");
}

TEST_F(LetterControlTest, ResetSafeClearsOnlyTheWordItWasStartedFor) {
    startPlay();
    // The state is set by hand, with no swipe or shake, so that only the id comparison is tested:
    // 8 against the stored 7 keeps "AB", 7 against 7 clears it.
    lc->selectedString = "AB";
    lc->clearId = 7;
    lc->resetSelectedStringSafe(8);
    EXPECT_EQ(word(), "AB");
    lc->resetSelectedStringSafe(7);
    EXPECT_EQ(word(), "");
}

// ---------------------------------------------------------------------------------------------
// Notes

TEST_F(LetterControlTest, PianoDoReDoOnForwardAndBack) {
    startPlay(true);
    SceneObject *a = letter(0), *s = letter(1);
    AudioSource* p = lc->player;
    const int before = p->playCount();
    down(a);
    EXPECT_EQ(playerClip(), clip("synth:do"));
    EXPECT_FLOAT_EQ(p->source().volume(), 0.6f);
    moveTo(s);
    EXPECT_EQ(playerClip(), clip("synth:re"));
    // Going back takes s away and leaves a word of one letter, so the first note sounds again. The
    // notes follow the length of the word, and the step back counts as the third play: do, re, do.
    moveTo(a);
    EXPECT_EQ(playerClip(), clip("synth:do"));
    EXPECT_EQ(p->playCount(), before + 3);
    EXPECT_EQ(word(), textOf(a)->text());
    up();
}

TEST_F(LetterControlTest, PianoNotesClimbAndPastTheSixthRaiseThePitch) {
    startPlay(true);
    // Every palette letter of the seven-letter palette, spelled through the operations.
    SceneObject* seven = gm->get<LevelManager>().paletFor(7);
    ASSERT_EQ(seven->childCount(), 7u);
    // Known texts make the finished word predictable. The palette for seven letters need not be
    // the one on screen, so the letters are passed straight to the control instead of being
    // reached with the pointer.
    for (size_t i = 0; i < 7; ++i) textOf(seven->child(i))->setText(std::string(1, char('A' + i)));
    // The index is the letter's position in the word. There are six different notes, so the
    // seventh letter repeats la and only the pitch of 1.07 sets it apart from the sixth.
    struct {
        const char* clip;
        float pitch;
    } expected[] = {{"synth:do", 1.f},  {"synth:re", 1.f}, {"synth:mi", 1.f},  {"synth:fa", 1.f},
                    {"synth:sol", 1.f}, {"synth:la", 1.f}, {"synth:la", 1.07f}};
    AudioSource* p = lc->player;
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The count is taken anew for each letter because the clip alone cannot show a new play:
        // the sixth and seventh letters both leave la in the player.
        const int plays = p->playCount();
        if (i == 0)
            lc->firstTouchLetter(seven->child(0));
        else
            lc->letterDragging(seven->child(i));
        EXPECT_EQ(p->playCount(), plays + 1);
        EXPECT_EQ(playerClip(), clip(expected[i].clip));
        EXPECT_NEAR(p->pitch(), expected[i].pitch, 1e-5);
    }
    EXPECT_EQ(word(), "ABCDEFG");
    // A new word starts again at DO and pitch 1.
    lc->checkCorrectness();
    // No pointer was pressed, so there is no release to end the word. The touched letter and the
    // selection are emptied by hand, the state that a real release leaves behind, before the next
    // word begins.
    gm->touchedLetter = nullptr;
    lc->selectedLetters.clear();
    // child(3) played fa as the fourth letter of the first word. Opening a word it must play do,
    // which shows that the note depends on the position in the word and not on the button.
    lc->firstTouchLetter(seven->child(3));
    EXPECT_EQ(playerClip(), clip("synth:do"));
    EXPECT_FLOAT_EQ(p->pitch(), 1.f);
}

TEST_F(LetterControlTest, WithoutPianoEveryLetterPlaysThePlainSound) {
    startPlay(false);
    AudioSource* p = lc->player;
    const int before = p->playCount();
    down(letter(0));
    EXPECT_EQ(playerClip(), clip("synth:letter"));
    moveTo(letter(1));
    moveTo(letter(2));
    moveTo(letter(1));  // a step back plays nothing in this mode
    EXPECT_EQ(playerClip(), clip("synth:letter"));
    // The press and the two forward moves give three plays. The step back adds none, unlike in
    // piano mode, where it sounds the note of the shortened word.
    EXPECT_EQ(p->playCount(), before + 3);
    up();
}

TEST_F(LetterControlTest, SoundsOffPlaysNoLetterAndNoRightAnswerSound) {
    for (bool piano : {false, true}) {
        SCOPED_TRACE(piano);
        startPlay(piano);
        // This has to follow startPlay, which switches the sounds on. The counts are also read
        // inside the loop, because startPlay loads the scene and looks up lc again on each pass.
        gm->get<PermData>().sounds = 0;
        const int letters = lc->player->playCount(), correct = lc->correctSound->playCount();
        swipe(lettersFor(answer));
        EXPECT_FALSE(gm->actionAllowed());  // it was right
        EXPECT_EQ(lc->player->playCount(), letters);
        EXPECT_EQ(lc->correctSound->playCount(), correct);
    }
}

// ---------------------------------------------------------------------------------------------
// Right answers

TEST_F(LetterControlTest, RightAnswerThroughTheRealInputFliesIntoTheBoxes) {
    startPlay();
    const int correct = lc->correctSound->playCount();
    std::vector<SceneObject*> letters = lettersFor(answer);
    down(letters.front());
    for (size_t i = 1; i < letters.size(); ++i) moveTo(letters[i]);
    // Reaching the last letter does not submit anything: the full word is still there, and the
    // check only comes with the release.
    EXPECT_EQ(word(), answer);
    up();

    auto lines = Log::takeLines();
    EXPECT_TRUE(logged(lines, "CORRECT!"));
    EXPECT_FALSE(gm->actionAllowed());
    EXPECT_TRUE(gm->progressBarEffect->activeSelf());
    EXPECT_EQ(lc->correctSound->playCount(), correct + 1);
    EXPECT_EQ(word(), "");
    EXPECT_EQ(shown(), "");
    // One flying letter per answer letter, in order, under the letters' row.
    std::vector<SceneObject*> flying = flyingLetters();
    std::vector<std::string> chars = characters(answer);
    // This stops the test on a mismatch, since the loop below indexes flying by the number of
    // characters in the answer.
    ASSERT_EQ(flying.size(), chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_TRUE(flying[i]->activeSelf());
        EXPECT_EQ(flying[i]->getComponentInChildren<Label>()->text(), chars[i]);
    }
    for (const auto& l : palet->children()) EXPECT_FALSE(painted(l.get()));

    // The flight lands within 0.6 s; every box then shows its letter.
    advance(0.9);
    // The row holds one box per character of the answer, and the first child of each box carries
    // the label that shows the landed letter.
    SceneObject* row = gm->get<LevelManager>().currentAnswerArea;
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), chars.size());
    for (size_t i = 0; i < chars.size(); ++i)
        EXPECT_EQ(row->child(i)->child(0)->getComponent<Label>()->text(), chars[i]) << i;
}

TEST_F(LetterControlTest, TouchesDuringTheFlightAreIgnored) {
    startPlay();
    swipe(lettersFor(answer));
    ASSERT_FALSE(gm->actionAllowed());
    const int plays = lc->player->playCount();
    // The right swipe above has already logged "CORRECT!". Those lines are dropped here so that
    // the check after up() sees only what the ignored touches caused.
    Log::takeLines();
    // 0.1 s is well inside the flight, so the touches arrive while the letters are still on their
    // way.
    advance(0.1);
    down(letter(0));
    moveTo(letter(1));
    EXPECT_EQ(gm->touchedLetter, nullptr);
    EXPECT_EQ(word(), "");
    EXPECT_TRUE(lc->selectedLetters.empty());
    EXPECT_FALSE(painted(letter(0)));
    EXPECT_EQ(lc->player->playCount(), plays);
    up();
    EXPECT_FALSE(logged(Log::takeLines(), "CORRECT!"));
    // Typing is ignored as well.
    engine().keys().typeText(textOf(letter(0))->text());
    settle();
    EXPECT_EQ(word(), "");
}

// ---------------------------------------------------------------------------------------------
// Keyboard spelling

TEST_F(LetterControlTest, TypingSpellsBackspaceRemovesEnterSubmits) {
    startPlay();
    std::string lower = answer;
    // The answer is lowered byte by byte, and the substr calls below count bytes too, so this
    // relies on the plain one-byte letters of an English answer. The cast to unsigned char is
    // needed because tolower is undefined for negative values other than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // lettersFor takes the first unused button in palette order. Comparing against its result also
    // requires typing to choose the same button when a letter occurs twice.
    std::vector<SceneObject*> letters = lettersFor(answer);

    engine().keys().typeText(lower.substr(0, 2));
    settle();
    EXPECT_EQ(word(), answer.substr(0, 2));
    EXPECT_EQ(gm->touchedLetter, letters[0]);
    EXPECT_EQ(lc->selectedLetters, (std::vector<SceneObject*>{letters[0], letters[1]}));
    EXPECT_TRUE(painted(letters[0]) && painted(letters[1]));
    EXPECT_FALSE(gm->shuffleButton->activeSelf());

    // A letter the palette does not have (or has no free button for) changes nothing.
    engine().keys().typeText("7");
    settle();
    EXPECT_EQ(word(), answer.substr(0, 2));

    engine().keys().push({KeyEvent::Kind::Backspace, {}});
    settle();
    EXPECT_EQ(word(), answer.substr(0, 1));
    EXPECT_FALSE(painted(letters[1]));

    // Backspace left one letter, so typing resumes at index 1 and enters the removed letter again.
    engine().keys().typeText(lower.substr(1));
    settle();
    EXPECT_EQ(word(), answer);
    // As with the pointer, a complete word waits: Enter plays the part of the release and starts
    // the check.
    engine().keys().push({KeyEvent::Kind::Enter, {}});
    settle();
    EXPECT_TRUE(logged(Log::takeLines(), "CORRECT!"));
    EXPECT_FALSE(gm->actionAllowed());
    EXPECT_EQ(flyingLetters().size(), characters(answer).size());
    EXPECT_EQ(gm->touchedLetter, nullptr);
    for (SceneObject* l : letters) EXPECT_FALSE(painted(l));
}

TEST_F(LetterControlTest, BackspaceOnTheOnlyLetterEndsTheWordUnchecked) {
    startPlay();
    engine().keys().typeText(textOf(letter(0))->text());
    settle();
    ASSERT_EQ(lc->selectedLetters.size(), 1u);
    engine().keys().push({KeyEvent::Kind::Backspace, {}});
    settle();
    EXPECT_EQ(word(), "");
    EXPECT_EQ(gm->touchedLetter, nullptr);
    EXPECT_FALSE(painted(letter(0)));
    EXPECT_TRUE(gm->shuffleButton->activeSelf());
    // Enter with no word does nothing.
    engine().keys().push({KeyEvent::Kind::Enter, {}});
    settle();
    EXPECT_TRUE(gm->actionAllowed());
}

TEST_F(LetterControlTest, TypedLettersFollowTurkishCaseRules) {
    startPlay(false, "TR");
    ASSERT_GE(palet->childCount(), 4u);
    // The texts are overwritten so that the palette is sure to hold both Turkish i letters,
    // whatever the current clue is.
    textOf(letter(0))->setText("I");
    textOf(letter(1))->setText("İ");
    textOf(letter(2))->setText("Ş");
    engine().keys().typeText("iış");
    settle();
    EXPECT_EQ(lc->selectedLetters, (std::vector<SceneObject*>{letter(1), letter(0), letter(2)}));
    EXPECT_EQ(word(), "İIŞ");
}

TEST_F(LetterControlTest, UpperCaseByLanguage) {
    struct {
        const char* in;
        Lang lang;
        const char* out;
    } cases[] = {{"iı", Lang::TR, "İI"},     {"i", Lang::EN, "I"},     {"ğüşöç", Lang::TR, "ĞÜŞÖÇ"},
                 {"äöñé", Lang::ES, "ÄÖÑÉ"}, {"жёя", Lang::RU, "ЖЁЯ"}, {"A7 ", Lang::DE, "A7 "}};
    for (auto& c : cases) EXPECT_EQ(LetterControl::upperCase(c.in, c.lang), c.out) << c.in;
}

}  // namespace
}  // namespace qm::test
