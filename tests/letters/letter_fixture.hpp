/*
 * Brings the main scene to the point where a word can be spelled and lets tests act on its palette
 * and read the result. startPlay comes first in a test, because it fills the shared pointers and
 * the answer that the other helpers use unchecked. The pointer helpers then feed the engine's
 * input and let it settle after each step, so the word, colours, lines and sounds can be read
 * right after the call. The pointers do not own their objects and are looked up again on each
 * startPlay.
 */
#pragma once
// The play screen of the real main scene with helpers to spell on its palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_drawer.hpp"
#include "game/global_manager.hpp"
#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "persistence/perm_data.hpp"
#include "services/analytics/recording_analytics.hpp"
#include "services/remote_config/fake_remote_config.hpp"
#include "services/services.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"

namespace qm::test {

constexpr Color kHighlight = Color::rgb(182, 72, 63);
constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kBlack = Color::rgb(0, 0, 0);

// Splits UTF-8 text into one string per character: utf8::next moves pos past one character, and
// the bytes between start and pos are copied. "Ş" takes two bytes but gives one entry, and an
// empty text gives an empty list.
inline std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        utf8::next(text, pos);
        out.push_back(text.substr(start, pos - start));
    }
    return out;
}

class LetterControlTest : public GameFixture {
  protected:
    // The play screen on the current clue, after the letters have come in.
    void startPlay(bool piano = false, const std::string& code = "EN") {
        // The sound mode and the language are stored before the scene is loaded, so they are in
        // place when its objects start up.
        remote->remoteValues["pianolettersound"] = piano ? 1 : 0;
        engine().prefs().setString("gamelang", code);
        loadScene("Main");
        settle();
        advance(4.1);
        gm = GlobalManager::instance;
        ASSERT_NE(gm, nullptr);
        lc = gm->find<LetterControl>();
        ASSERT_NE(lc, nullptr);
        // Sounds are switched on for tests that count plays. A test that wants silence has to set
        // this to 0 after startPlay.
        gm->get<PermData>().sounds = 1;
        // The sounds of the scene, or stand-ins where the scene has none yet.
        if (!lc->player)
            lc->player = &scene().root().createChild("letterPlayer").addComponent<AudioSource>();
        if (!lc->correctSound)
            lc->correctSound =
                &scene().root().createChild("correctSound").addComponent<AudioSource>();
        tap("@oldStartButton");
        advance(1.5);
        // The question and the palette are read only after the start button has been tapped and
        // its transition has had time to run.
        answer = gm->get<QuestionBase>().getCurrentQuestion(false).answer;
        palet = gm->get<LevelManager>().currentPalet;
        ASSERT_NE(palet, nullptr);
        ASSERT_TRUE(palet->activeInHierarchy());
        ASSERT_TRUE(gm->actionAllowed());
        // Throws away what loading and starting have logged, so the first takeLines in a test
        // returns only lines from its own actions.
        Log::takeLines();
    }

    // The index follows the order of the palette, not that of the answer; lettersFor gives the
    // letters in spelling order.
    SceneObject* letter(size_t i) { return palet->child(i); }
    Label* textOf(SceneObject* l) { return l->findPath("button/Text")->getComponent<Label>(); }
    LineDrawer* lineOf(SceneObject* l) {
        return l->findChild("button")->getComponent<LineDrawer>();
    }
    Vec2 at(SceneObject* l) { return l->findChild("button")->worldPosition(); }
    // More than a query: when the letter is not fully highlighted, it must be fully plain, with a
    // transparent image and black text. A half-painted letter therefore fails the test even inside
    // EXPECT_FALSE.
    bool painted(SceneObject* l) {
        Color img = l->findChild("img")->getComponent<Image>()->color();
        Color text = textOf(l)->color();
        if (img == kHighlight && text == kWhite) return true;
        EXPECT_EQ(img.a, 0.f) << l->name();
        EXPECT_EQ(text, kBlack) << l->name();
        return false;
    }
    std::string word() { return lc->selectedString; }
    std::string shown() { return lc->selectedStringText->text(); }

    // The pointer moves onto the button before it is pressed, in the order a mouse would deliver
    // it.
    void down(SceneObject* l) {
        engine().pointer().pointerMove(at(l));
        engine().pointer().pointerDown(at(l));
        settle();
    }
    void moveTo(Vec2 p) {
        engine().pointer().pointerMove(p);
        settle();
    }
    void moveTo(SceneObject* l) { moveTo(at(l)); }
    // Releases wherever the last move left the pointer, so a swipe can end on a letter or off the
    // palette.
    void up() {
        engine().pointer().pointerUp(engine().pointer().position());
        settle();
    }

    // Palette letters spelling the text, each button used once.
    std::vector<SceneObject*> lettersFor(const std::string& text) {
        std::vector<SceneObject*> out;
        // Buttons already in out are passed over, so in "ABBA" the second B needs a second B
        // button. A character with no free button is reported as a failure and left out, which
        // makes the result shorter than the text.
        for (const std::string& c : characters(text)) {
            SceneObject* found = nullptr;
            for (const auto& child : palet->children())
                if (textOf(child.get())->text() == c &&
                    std::find(out.begin(), out.end(), child.get()) == out.end()) {
                    found = child.get();
                    break;
                }
            EXPECT_NE(found, nullptr) << "no palette letter " << c;
            if (found) out.push_back(found);
        }
        return out;
    }
    // The list must not be empty, because its first letter is the one pressed.
    void swipe(const std::vector<SceneObject*>& letters) {
        down(letters.front());
        for (size_t i = 1; i < letters.size(); ++i) moveTo(letters[i]);
        up();
    }

    // The clip the letter player would play now.
    std::shared_ptr<AudioClip> playerClip() { return lc->player->source().clip(); }
    // Tests compare the returned pointer with playerClip(), so they check for the same clip object
    // from the shared library, not for equal sound data.
    std::shared_ptr<AudioClip> clip(const std::string& name) {
        return SoundLibrary::global().get(name, engine().config().assetDir);
    }

    std::vector<SceneObject*> flyingLetters() {
        std::vector<SceneObject*> out;
        // A destroyed letter can still be listed among the children, so it is filtered out to keep
        // the count to letters in flight.
        for (const auto& c : lc->selectedArea->children())
            if (!c->isDestroyed()) out.push_back(c.get());
        return out;
    }

    // Compares whole lines, so part of a message does not match.
    static bool logged(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    GlobalManager* gm = nullptr;
    LetterControl* lc = nullptr;
    SceneObject* palet = nullptr;
    std::string answer;
};

}  // namespace qm::test
