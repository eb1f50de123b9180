/*
 * Drives the level presenter through a headless play screen and checks what ends up in the scene:
 * which row and palette show, what the labels read, how boxes are painted, what gets logged. A
 * typical test writes questions into the store, sets the position in the shared PermData, calls
 * initLevel or setHaneText and then reads the scene back. Shuffled letters are random, so tests
 * compare them with the set of possible results instead of one string. Log lines are taken at
 * chosen points, so that a later check sees only what followed.
 */
#include <set>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/engine.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_drawer.hpp"
#include "engine/ui/slider.hpp"
#include "lang/language_manager.hpp"
#include "level_fixture.hpp"

namespace qm::test {
namespace {

// Box comparisons are exact, so these must equal what setLetterCorrect, setLetterIpucu and
// setAnswerBoxAreaDefault paint, in that order.
constexpr Color kSolved = Color::rgb(168, 203, 94);
constexpr Color kHinted = Color::rgb(255, 0, 0);
constexpr Color kWhite = Color::rgb(255, 255, 255);

// Every arrangement a two-group split of the text can give.
std::set<std::string> twoGroupSplits(const std::string& text) {
    // Counted in characters because splitByDraws takes one draw per letter: "ŞİMŞEK" needs 6 draws
    // although it fills 9 bytes in UTF-8.
    const size_t n = utf8::length(text);
    std::set<std::string> out;
    // Each mask is one full set of draws, bit i being the draw of letter i. Five letters give 32
    // masks and seven give 128. Different masks can give the same text, which the set folds into
    // one entry.
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        std::vector<int> draws(n);
        for (size_t i = 0; i < n; ++i) draws[i] = (mask >> i) & 1u;
        out.insert(LevelManager::splitByDraws(text, draws));
    }
    return out;
}

class LevelManagerTest : public LevelTest {
  protected:
    // The scene is built here with no stored language code. A test that needs a code in place at
    // scene start has to use LevelTest and call startScene itself.
    void SetUp() override {
        LevelTest::SetUp();
        startScene();
    }

    // Replaces the whole question list of the house, in whichever of the two stores its number
    // belongs to. Tests that fill only house 1 and call initLevel count on a fresh player standing
    // at house 1, question index 0.
    void setHouse(int house, std::vector<Question> questions) {
        (house <= QuestionBase::kLastFirstFileHouse ? store->data : store->data2)[house] =
            std::move(questions);
    }
};

// ---------------------------------------------------------------------------------------------
// Scene structure the input and animation code rely on

TEST_F(LevelManagerTest, PalettesAndRowsHaveTheStructureThePlayCodeExpects) {
    // Answers of 4 to 7 letters each have their own palette and row, found by number, so names,
    // parents and child counts must agree with n.
    for (int n = 4; n <= 7; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        SceneObject* palet = level->paletFor(n);
        SceneObject* row = level->answerAreaFor(n);
        ASSERT_NE(palet, nullptr);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(palet->name(), "palet" + std::to_string(n));
        EXPECT_EQ(row->name(), "answerArea" + std::to_string(n));
        EXPECT_EQ(palet->parent()->name(), "paletArea");
        EXPECT_EQ(row->parent()->name(), "answerArea");
        ASSERT_EQ(palet->childCount(), static_cast<size_t>(n));
        ASSERT_EQ(row->childCount(), static_cast<size_t>(n));
        for (const auto& letter : palet->children()) {
            SceneObject* button = letter->findChild("button");
            SceneObject* img = letter->findChild("img");
            ASSERT_NE(button, nullptr);
            ASSERT_NE(img, nullptr);
            EXPECT_NE(button->getComponent<Button>(), nullptr);
            EXPECT_NE(button->getComponent<LineDrawer>(), nullptr);
            ASSERT_NE(button->findChild("Text"), nullptr);
            EXPECT_NE(button->findChild("Text")->getComponent<Label>(), nullptr);
            EXPECT_NE(img->getComponent<Image>(), nullptr);
            // Unselected: a see-through highlight and a black letter.
            EXPECT_EQ(img->getComponent<Image>()->color().a, 0.f);
            EXPECT_EQ(button->findChild("Text")->getComponent<Label>()->color(),
                      Color::rgb(0, 0, 0));
        }
        for (const auto& box : row->children()) {
            EXPECT_NE(box->getComponent<Image>(), nullptr);
            // The letter label is reached as child 0 of the box, not by name, so nothing may be
            // placed in front of it.
            ASSERT_GE(box->childCount(), 1u);
            EXPECT_NE(box->child(0)->getComponent<Label>(), nullptr);
        }
    }
    EXPECT_EQ(level->thePalet, find("@thePalet"));
    EXPECT_EQ(level->thePalet->parent()->name(), "paletArea");
    EXPECT_EQ(level->questionText, label("@questionText"));
    EXPECT_EQ(level->haneText, label("@haneText"));
}

TEST_F(LevelManagerTest, PlayScreenNamesTheObjectsTheControllerAndAnimationsLookFor) {
    SceneObject* game = find("@gameAreaCanvas");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(find("@letterAreaCanvas"), nullptr);
    // These paths are looked up relative to the play screen, so moving or renaming an object on
    // the way breaks the lookup even if its own name survives.
    for (const char* path :
         {"gamebuttons/ipucubutton/ipucu", "gamebuttons/ingameadbutton/adback/ad",
          "gamebuttons/shuffleButton", "gamebuttons/gameGiftArea", "topBar/haneText",
          "topBar/levelInfo", "topBar/progressBarSlider",
          "topBar/progressBarSlider/progressBarEffect", "questionBar", "answerArea"})
        EXPECT_NE(game->findPath(path), nullptr) << path;
    EXPECT_NE(game->findPath("gamebuttons/ipucubutton/ipucu")->findByName("ipucuDiamondText"),
              nullptr);
    EXPECT_NE(game->findPath("gamebuttons/ingameadbutton/adback")->findByName("adDiamondText"),
              nullptr);
    for (const char* name : {"levelInfo", "ipucuDiamondText", "adDiamondText"})
        EXPECT_NE(label(std::string("@") + name), nullptr) << name;
    ASSERT_NE(find("@progressBarSlider"), nullptr);
    EXPECT_NE(find("@progressBarSlider")->getComponent<Slider>(), nullptr);
    // The effect object exists but must start switched off.
    EXPECT_FALSE(find("@progressBarEffect")->activeSelf());

    // The ask-a-friend button waits hidden at scale 0; the other buttons sit at 0.75.
    int friends = 0;
    for (const auto& b : game->findChild("gamebuttons")->children()) {
        const bool isFriend = b->name().find("friend") != std::string::npos;
        // Adds 1 for each button whose name contains "friend". The count of exactly one below
        // guards against a rename, which would otherwise leave the scale-0 rule with no button to
        // apply to.
        friends += isFriend;
        EXPECT_EQ(b->scale().x, isFriend ? 0.f : 0.75f) << b->name();
    }
    EXPECT_EQ(friends, 1);

    // House pictures and their anchors.
    ASSERT_EQ(level->haneList.size(), 20u);
    ASSERT_EQ(level->haneList2.size(), 6u);
    // Both lists start at 0: index 6 is house 7 in the first, and index 2 of the second is house
    // 21 + 2 = 23.
    EXPECT_EQ(level->haneList[6]->getComponent<Image>()->sprite(), "art/houses/house07.svg");
    EXPECT_EQ(level->haneList2[2]->getComponent<Image>()->sprite(), "art/houses/house23.svg");
    EXPECT_NE(level->currentHaneImgContainer, nullptr);
    // The anchors have to be direct children of the container; one nested a level deeper fails the
    // parent check.
    for (SceneObject* anchor : {level->haneImgCurrentPos, level->haneImgOldPos,
                                level->haneImgNewPos, level->haneImgOld, level->haneImgNew}) {
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->parent(), level->currentHaneImgContainer);
    }
    EXPECT_EQ(level->currentHaneImg, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Laying out questions

TEST_F(LevelManagerTest, FiveLetterThenSevenLetterAnswerSwitchesRowAndPalette) {
    setHouse(1, {{1, "Ormanların kralı", "ASLAN"}, {2, "Evin penceresi", "PENCERE"}});
    // Row and palette stay null until the first successful layout, so code that runs earlier has
    // to cope with null.
    EXPECT_EQ(level->currentAnswerArea, nullptr);
    EXPECT_EQ(level->currentPalet, nullptr);

    struct Step {
        int index;
        int letters;
        const char* clue;
        const char* answer;
    };
    // The order matters: the second layout has to hide the five-letter row and palette left by the
    // first, which a single layout would not show.
    for (const Step& step :
         {Step{0, 5, "Ormanların kralı", "ASLAN"}, Step{1, 7, "Evin penceresi", "PENCERE"}}) {
        SCOPED_TRACE(step.answer);
        perm->currentQuestionIndex = step.index;
        ASSERT_TRUE(level->initLevel());
        // Checks the four sizes each time, so a row that was left on beside the right one is
        // caught as well.
        for (int k = 4; k <= 7; ++k) {
            EXPECT_EQ(level->answerAreaFor(k)->activeSelf(), k == step.letters) << k;
            EXPECT_EQ(level->paletFor(k)->activeSelf(), k == step.letters) << k;
        }
        EXPECT_EQ(level->currentAnswerArea, level->answerAreaFor(step.letters));
        EXPECT_EQ(level->currentPalet, level->paletFor(step.letters));
        EXPECT_EQ(level->questionText->text(), step.clue);
        const std::string shown = paletLetters(level->currentPalet);
        // The shuffle may return any split, the unchanged answer included, so the test asks for
        // membership in the set and not for a particular order.
        EXPECT_EQ(twoGroupSplits(step.answer).count(shown), 1u) << shown;
    }
}

// A byte count would see 9 in this answer, because Ş and İ take two bytes each, and would find no
// palette for it. Cutting by bytes would also put half a letter on a button.
TEST_F(LevelManagerTest, AnswerLengthCountsCharactersNotBytes) {
    setHouse(1, {{1, "Gök gürültüsünün ışığı", "ŞİMŞEK"}});
    ASSERT_TRUE(level->initLevel());
    EXPECT_EQ(level->currentPalet, level->paletFor(6));
    const std::set<std::string> allowed = twoGroupSplits("ŞİMŞEK");
    EXPECT_EQ(allowed.count(paletLetters(level->currentPalet)), 1u);
    // Each button holds exactly one letter.
    for (const auto& letter : level->currentPalet->children())
        EXPECT_EQ(utf8::length(letter->findPath("button/Text")->getComponent<Label>()->text()), 1u);
}

TEST_F(LevelManagerTest, RandomModeDrawsANewQuestionForEveryLayout) {
    // Every clue carries its house number and a letter, so the 26 houses hold 78 different clues
    // and counting distinct clues counts distinct questions.
    for (int h = 1; h <= 20; ++h)
        setHouse(h, {{h * 10, "clue " + std::to_string(h) + "a", "KAPI"},
                     {h * 10 + 1, "clue " + std::to_string(h) + "b", "MASA"},
                     {h * 10 + 2, "clue " + std::to_string(h) + "c", "KALEM"}});
    for (int h = 21; h <= 26; ++h)
        setHouse(h, {{h * 10, "clue " + std::to_string(h) + "a", "KAPI"},
                     {h * 10 + 1, "clue " + std::to_string(h) + "b", "MASA"},
                     {h * 10 + 2, "clue " + std::to_string(h) + "c", "KALEM"}});
    // This flag switches initLevel to random questions; the stored position is left alone
    // throughout the loop.
    perm->gameFinished = 1;
    std::set<std::string> clues;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(level->initLevel());
        clues.insert(level->questionText->text());
    }
    // The bound is loose on purpose: 30 layouts that stuck to one house could show 3 clues at
    // most, while draws spread over the houses pass 5 easily.
    EXPECT_GT(clues.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Shuffling

TEST(LevelShuffle, SplitByDrawsKeepsEachGroupInOrder) {
    struct Case {
        const char* text;
        std::vector<int> draws;
        const char* expected;
    };
    // Draws that are all equal leave one group empty and the text unchanged, as do zeros followed
    // by ones, seen in "KAPI" with 0,0,1,1.
    for (const Case& c :
         {Case{"ASLAN", {0, 0, 0, 0, 0}, "ASLAN"}, Case{"ASLAN", {1, 1, 1, 1, 1}, "ASLAN"},
          Case{"ASLAN", {1, 0, 0, 1, 0}, "SLNAA"}, Case{"ASLAN", {1, 0, 0, 0, 0}, "SLANA"},
          Case{"KAPI", {0, 0, 1, 1}, "KAPI"}, Case{"ŞİMŞEK", {1, 0, 1, 0, 1, 0}, "İŞKŞME"},
          Case{"", {}, ""}})
        EXPECT_EQ(LevelManager::splitByDraws(c.text, c.draws), c.expected) << c.text;
    // Reversing a group's order is never among the outcomes.
    const std::set<std::string> splits = twoGroupSplits("ASLAN");
    EXPECT_EQ(splits.count("NALSA"), 0u);
    // "SLAAN" comes from the draws 1,0,0,1,1: S and L first, then A, A, N.
    EXPECT_EQ(splits.count("SLAAN"), 1u);
    EXPECT_EQ(splits.count("ASLAN"), 1u);
}

TEST_F(LevelManagerTest, ShuffleGivesOnlyTwoGroupSplitsAndCoversThem) {
    const std::set<std::string> allowed = twoGroupSplits("ASLAN");
    std::set<std::string> seen;
    int unchanged = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string s = level->shuffle("ASLAN");
        ASSERT_EQ(allowed.count(s), 1u) << s;
        seen.insert(s);
        unchanged += s == "ASLAN";
    }
    // Equality demands that each possible split was seen. With fair draws even the rarest has a
    // chance of 1 in 32, about 62 hits in 2000, so a missing one points to the shuffle and not to
    // bad luck.
    EXPECT_EQ(seen, allowed);
    // 6 of the 32 draws leave five letters as they are: about 375 in 2000.
    EXPECT_GT(unchanged, 250);
    // With fair draws the standard deviation is about 17, so both bounds lie some seven deviations
    // from 375 and chance alone should not cross them.
    EXPECT_LT(unchanged, 500);
}

TEST_F(LevelManagerTest, ShuffleDrawsFromTheSeededEngineGenerator) {
    auto run = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 40; ++i) out.push_back(level->shuffle("PENCERE"));
        return out;
    };
    // Seeding comes directly before each run, because any other draw from the shared generator in
    // between would shift the sequence.
    engine().random().seed(99);
    const auto first = run();
    engine().random().seed(99);
    EXPECT_EQ(run(), first);
    engine().random().seed(100);
    // Compares 40 shuffles as one list. Single results often coincide between seeds, since 8 of
    // the 128 draws leave seven letters unchanged, but a whole list practically never does.
    EXPECT_NE(run(), first);
}

// ---------------------------------------------------------------------------------------------
// Box looks

TEST_F(LevelManagerTest, BoxLooksForSolvedHintedAndDefault) {
    setHouse(1, {{1, "Ormanların kralı", "ASLAN"}});
    ASSERT_TRUE(level->initLevel());
    SceneObject* row = level->currentAnswerArea;
    // The helpers read the row afresh on each call, so the same lambdas serve before and after
    // painting. The label is taken by position and the mark by name.
    auto boxColor = [&](size_t i) { return row->child(i)->getComponent<Image>()->color(); };
    auto boxLabel = [&](size_t i) { return row->child(i)->child(0); };
    auto marked = [&](size_t i) { return row->child(i)->findChild("hintMark")->activeSelf(); };

    // As the scene ships them, boxes are white with a hidden empty label.
    for (size_t i = 0; i < row->childCount(); ++i) {
        EXPECT_EQ(boxColor(i), kWhite);
        EXPECT_FALSE(boxLabel(i)->activeSelf());
        EXPECT_EQ(boxLabel(i)->getComponent<Label>()->text(), "");
        ASSERT_NE(row->child(i)->findChild("hintMark"), nullptr) << i;
        EXPECT_FALSE(marked(i)) << i;
    }

    // Boxes 0 and 4 are solved, box 3 is hinted and box 1 stays untouched, to show that painting
    // one box leaves its neighbours alone. The Ş checks a letter of two bytes.
    level->setLetterCorrect(row->child(0), "A");
    level->setLetterIpucu(row->child(3), "A");
    level->setLetterCorrect(row->child(4), "Ş");
    struct Look {
        size_t box;
        Color color;
        bool shown;
        const char* text;
    };
    for (const Look& l : {Look{0, kSolved, true, "A"}, Look{1, kWhite, false, ""},
                          Look{3, kHinted, true, "A"}, Look{4, kSolved, true, "Ş"}}) {
        EXPECT_EQ(boxColor(l.box), l.color) << l.box;
        EXPECT_EQ(boxLabel(l.box)->activeSelf(), l.shown) << l.box;
        EXPECT_EQ(boxLabel(l.box)->getComponent<Label>()->text(), l.text) << l.box;
        // Only the hinted box carries the mark, so it differs from a solved one without colour.
        EXPECT_EQ(marked(l.box), l.box == 3) << l.box;
    }
    // A hinted box later solved or cleared loses its mark.
    level->setLetterCorrect(row->child(3), "A");
    EXPECT_FALSE(marked(3));
    // Hinted once more so that the reset below has a visible mark to clear.
    level->setLetterIpucu(row->child(3), "A");

    // Resets the boxes of the current row, undoing colour, text, label visibility and mark, so the
    // next question starts from the state the scene shipped with.
    level->setAnswerBoxAreaDefault();
    for (size_t i = 0; i < row->childCount(); ++i) {
        EXPECT_EQ(boxColor(i), kWhite) << i;
        EXPECT_FALSE(boxLabel(i)->activeSelf()) << i;
        EXPECT_EQ(boxLabel(i)->getComponent<Label>()->text(), "") << i;
        EXPECT_FALSE(marked(i)) << i;
    }
}

TEST_F(LevelManagerTest, PaintingNothingOrABoxWithoutLabelIsLoggedNotFatal) {
    level->setLetterCorrect(nullptr, "A");
    level->setAnswerBoxAreaDefault();  // no row yet
    // A box with an image but no children: the colour is still applied, and only the missing label
    // is reported.
    SceneObject* bare = &find("controller")->createChild("bareBox");
    bare->addComponent<Image>();
    level->setLetterIpucu(bare, "A");
    EXPECT_EQ(bare->getComponent<Image>()->color(), kHinted);
    const auto lines = Log::takeLines();
    EXPECT_TRUE(anyLineContains(lines, "no answer box"));
    EXPECT_TRUE(anyLineContains(lines, "'bareBox' has no letter label"));
}

// ---------------------------------------------------------------------------------------------
// House captions and names

TEST_F(LevelManagerTest, CaptionForHouseAndLibraryAndFinishedGame) {
    // Needed for the main label to change at all, since the presenter reaches it through
    // GlobalManager::instance.
    controllerWithMainLabel();
    Label* mainLevel = label("mainLevelText");
    struct Case {
        int house;
        int finished;
        std::string caption;
        std::string mainText;
    };
    // Houses up to 20 take a name from the first table, later ones from the library table, where
    // house 21 reads entry 0. The last case repeats house 26 with the game finished: the finished
    // text then wins over the house name on both labels.
    for (const Case& c :
         {Case{1, 0, "Başlangıç Hanesi", "HANE 1"}, Case{7, 0, "Bulmacacılar Hanesi", "HANE 7"},
          Case{20, 0, "Kelimelerin Hükümdarları Hanesi", "HANE 20"},
          Case{21, 0, "Akıl Kütüphanesi", "HANE 21"}, Case{26, 0, "Hayat Kütüphanesi", "HANE 26"},
          Case{26, 1, "Oyun Tamamlandı!", "Oyun Tamamlandı!"}}) {
        SCOPED_TRACE(c.house);
        perm->currentLevelNo = c.house;
        perm->gameFinished = c.finished;
        level->setHaneText();
        EXPECT_EQ(level->haneText->text(), c.caption);
        EXPECT_EQ(mainLevel->text(), c.mainText);
    }
    // The decorators are the language manager's.
    perm->gameFinished = 0;
    // Houses 20 and 21 lie on either side of the change from one table, and one decorator, to the
    // other.
    perm->currentLevelNo = 20;
    level->setHaneText();
    EXPECT_EQ(level->haneText->text(), LanguageManager::getHanesi("Kelimelerin Hükümdarları"));
    perm->currentLevelNo = 21;
    level->setHaneText();
    EXPECT_EQ(level->haneText->text(), LanguageManager::getKutuphanesi("Akıl"));
}

TEST_F(LevelManagerTest, CaptionWithoutControllerStillWritesTheHouse) {
    perm->currentLevelNo = 3;
    level->setHaneText();
    EXPECT_EQ(level->haneText->text(), "Amatörler Hanesi");
    // With no controller the main label is skipped, while the play screen's caption is still
    // written.
    EXPECT_EQ(label("mainLevelText")->text(), "");
}

TEST_F(LevelManagerTest, DailyCaptionNamesDayAndSetAndLeavesTheMainLabel) {
    controllerWithMainLabel();
    SceneObject& dailyHolder = scene().root().createChild("daily");
    // Kept inactive so the scene does not start the manager; its fields are set by hand and
    // setHaneText still sees them.
    dailyHolder.setActive(false);
    DailyPuzzleManager& daily = dailyHolder.addComponent<DailyPuzzleManager>();
    // A known text, so that any write to the main label during the daily puzzle would show.
    label("mainLevelText")->setText("HANE 4");
    daily.dailyPuzzleActivated = true;
    for (int set : {2, 3}) {
        daily.currentDay = 5;
        daily.currentSet = set;
        level->setHaneText();
        // Day 5 with set 2 reads "5. Gün (2/3)". The literal fixes the format, and the next check
        // ties it to dailyCaption.
        EXPECT_EQ(level->haneText->text(), "5. Gün (" + std::to_string(set) + "/3)");
        EXPECT_EQ(level->haneText->text(), LevelManager::dailyCaption(5, set));
    }
    EXPECT_EQ(label("mainLevelText")->text(), "HANE 4");
}

TEST_F(LevelManagerTest, HouseOutsideTheTablesKeepsTheCaption) {
    level->haneText->setText("Başlangıç Hanesi");
    // Valid houses run from 1 to 26, so this takes the neighbour on each side and a negative
    // number. The caption keeps its old text, whereas getCurrentHaneText returns an empty string.
    for (int h : {0, 27, -3}) {
        perm->currentLevelNo = h;
        level->setHaneText();
        EXPECT_EQ(level->haneText->text(), "Başlangıç Hanesi") << h;
        EXPECT_EQ(level->getCurrentHaneText(), "") << h;
    }
    EXPECT_TRUE(anyLineContains(Log::takeLines(), "house 27 has no name"));
}

TEST_F(LevelManagerTest, CurrentAndNextHouseNames) {
    struct Case {
        int house;
        const char* current;
        const char* next;
    };
    // The step from 20 to 21 crosses tables: the next name is entry 0 of the libraries. House 26
    // is the end, so its next name is empty and a line is logged.
    for (const Case& c : {Case{1, "Başlangıç", "Çaylaklar"},
                          Case{19, "Kelime Vezirleri", "Kelimelerin Hükümdarları"},
                          Case{20, "Kelimelerin Hükümdarları", "Akıl"}, Case{21, "Akıl", "Zeka"},
                          Case{25, "Kültür", "Hayat"}, Case{26, "Hayat", ""}}) {
        perm->currentLevelNo = c.house;
        EXPECT_EQ(level->getCurrentHaneText(), c.current) << c.house;
        EXPECT_EQ(level->getNextHaneText(), c.next) << c.house;
    }
    // After the last library there is nothing to name.
    EXPECT_TRUE(anyLineContains(Log::takeLines(), "no house after house 26"));
}

TEST_F(LevelManagerTest, NameTablesFollowTheStoredCode) {
    struct Case {
        const char* code;
        const char* first;
        const char* twentieth;
        const char* library;
    };
    // EN, ES, DE and RU have tables of their own; TR, DU and an unlisted code such as FR read the
    // Turkish one. The Russian entries already contain the word for house or library, unlike the
    // others.
    for (const Case& c :
         {Case{"TR", "Başlangıç", "Kelimelerin Hükümdarları", "Akıl"},
          Case{"DU", "Başlangıç", "Kelimelerin Hükümdarları", "Akıl"},
          Case{"", "Başlangıç", "Kelimelerin Hükümdarları", "Akıl"},
          Case{"FR", "Başlangıç", "Kelimelerin Hükümdarları", "Akıl"},
          Case{"EN", "Beginners", "Word Emperors", "Mind"},
          Case{"ES", "Principiantes", "Imperios de Palabras", "Mente"},
          Case{"DE", "Anfänger", "Wortkaiser", "Gedanken"},
          Case{"RU", "Дом Начинающих", "Дом Словесных Королей", "Библиотека Разума"}}) {
        level->fillHaneNames(c.code);
        // The same presenter is refilled for every case, so fixed sizes also prove that a fill
        // replaces the old names and does not append to them.
        ASSERT_EQ(level->haneNames.size(), 20u);
        ASSERT_EQ(level->haneNames2.size(), 6u);
        EXPECT_EQ(level->haneNames[0], c.first) << c.code;
        EXPECT_EQ(level->haneNames[19], c.twentieth) << c.code;
        EXPECT_EQ(level->haneNames2[0], c.library) << c.code;
    }
}

TEST_F(LevelTest, DutchSceneNamesItsHousesInDutchUnlessAnotherContentLanguageIsStored) {
    startScene();
    for (const char* code : {"DU", "TR", "", "RU"}) {
        // The second argument is the scene name. In "MainDU" the codes of this loop, TR and RU
        // among them, give the Dutch names.
        level->fillHaneNames(code, "MainDU");
        EXPECT_EQ(level->haneNames[0], "Beginners") << code;
        // The first Dutch and English names are both "Beginners", so only a later entry can tell
        // the two tables apart.
        EXPECT_EQ(level->haneNames[19], "Woordkeizers") << code;
        EXPECT_EQ(level->haneNames2[5], "Leven") << code;
    }
    level->fillHaneNames("DE", "MainDU");
    EXPECT_EQ(level->haneNames[0], "Anfänger");
    // The standard scene keeps the rule of the stored code: "DU" reads Turkish there.
    level->fillHaneNames("DU", "Main");
    EXPECT_EQ(level->haneNames[0], "Başlangıç");
}

// The tables are filled from the stored code when the scene starts.
class LevelSceneLanguageTest : public LevelTest {};

TEST_F(LevelSceneLanguageTest, DutchCodeTakesTheTurkishNamesAtSceneStart) {
    // The code has to be stored before the scene loads, because the tables are filled at scene
    // start. That is why the fixture does not build the scene in SetUp.
    startScene("DU");
    EXPECT_EQ(level->haneNames[4], "Kelime Severler");
    EXPECT_EQ(level->haneNames2[5], "Hayat");
    perm->currentLevelNo = 5;
    EXPECT_EQ(level->getCurrentHaneText(), "Kelime Severler");
}

TEST_F(LevelSceneLanguageTest, EnglishCodeTakesTheEnglishNamesAtSceneStart) {
    startScene("EN");
    // House 24 is entry 24 - 21 = 3 of the library table.
    perm->currentLevelNo = 24;
    EXPECT_EQ(level->getCurrentHaneText(), "Science");
    level->setHaneText();
    EXPECT_EQ(level->haneText->text(), LanguageManager::getKutuphanesi("Science"));
}

// ---------------------------------------------------------------------------------------------
// Bad content

TEST_F(LevelManagerTest, AnswerLongerThanSevenLettersIsLoggedAndLeavesTheScreenWhole) {
    setHouse(1, {{1, "Ormanların kralı", "ASLAN"}, {2, "Işığın yokluğu", "KARANLIK"}});
    // Written straight to the prefs, while the loaded PermData still points at index 0. The first
    // layout therefore shows ASLAN, and the stored 1 is there to be compared after the failed one.
    engine().prefs().setInt("currentLevelNo", 1);
    engine().prefs().setInt("currentQuestionIndex", 1);
    ASSERT_TRUE(level->initLevel());
    // Drops the lines logged so far, so the checks below can match only what the long answer
    // causes.
    Log::takeLines();

    perm->currentQuestionIndex = 1;
    // The clue is written even though the call returns false, so false does not mean an untouched
    // screen; only the row, the palette and the position stay as they were.
    EXPECT_FALSE(level->initLevel());
    const auto lines = Log::takeLines();
    EXPECT_TRUE(anyLineContains(lines, "has 8 letters")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(anyLineContains(lines, "the remaining letters are left out"));

    // The clue is shown; the five-letter row and palette stay, no other one appears, no
    // button is added, and the player's position is untouched.
    EXPECT_EQ(level->questionText->text(), "Işığın yokluğu");
    EXPECT_EQ(level->currentPalet, level->palet5);
    EXPECT_EQ(level->currentAnswerArea, level->answerArea5);
    for (int k = 4; k <= 7; ++k) {
        EXPECT_EQ(level->paletFor(k)->activeSelf(), k == 5);
        EXPECT_EQ(level->answerAreaFor(k)->activeSelf(), k == 5);
        EXPECT_EQ(level->paletFor(k)->childCount(), static_cast<size_t>(k));
    }
    EXPECT_NE(paletLetters(level->palet5), "");
    EXPECT_EQ(perm->currentLevelNo, 1);
    EXPECT_EQ(perm->currentQuestionIndex, 1);
    EXPECT_EQ(engine().prefs().getInt("currentQuestionIndex", -1), 1);

    // The next good question lays out normally again.
    store->data[1].push_back({3, "Yazı aracı", "KALEM"});
    // Index 2 is the question just added. Its five letters use the palette that stayed on screen,
    // so this also shows that its old letters are replaced.
    perm->currentQuestionIndex = 2;
    EXPECT_TRUE(level->initLevel());
    EXPECT_EQ(twoGroupSplits("KALEM").count(paletLetters(level->palet5)), 1u);
}

TEST_F(LevelManagerTest, LongAnswerAsTheFirstQuestionShowsOnlyTheClue) {
    setHouse(1, {{1, "Işığın yokluğu", "KARANLIK"}});
    EXPECT_FALSE(level->initLevel());
    EXPECT_EQ(level->questionText->text(), "Işığın yokluğu");
    // With no earlier layout there is no palette to keep, so it stays null and code after a false
    // return must not assume one.
    EXPECT_EQ(level->currentPalet, nullptr);
    for (int k = 4; k <= 7; ++k) EXPECT_FALSE(level->paletFor(k)->activeSelf());
    EXPECT_TRUE(anyLineContains(Log::takeLines(), "no palette for question 1"));
}

TEST_F(LevelManagerTest, MissingOrEmptyHouseIsLoggedAndNothingChanges) {
    setHouse(1, {{1, "Ormanların kralı", "ASLAN"}});
    ASSERT_TRUE(level->initLevel());
    Log::takeLines();
    // House 2 was never filled and house 3 holds an empty list; both have to end the same way,
    // with even the old clue left in place.
    for (int house : {2, 3}) {
        if (house == 3) setHouse(3, {});
        perm->currentLevelNo = house;
        EXPECT_FALSE(level->initLevel()) << house;
        EXPECT_EQ(level->questionText->text(), "Ormanların kralı");
        EXPECT_EQ(level->currentPalet, level->palet5);
        EXPECT_TRUE(anyLineContains(Log::takeLines(), "no question to lay out")) << house;
    }
}

}  // namespace
}  // namespace qm::test
