// The swipe as the window delivers it: SDL mouse events (touches arrive as such too) through
// the window's event pump, in a window smaller than the logical screen.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "letter_fixture.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace qm::test {
namespace {

// Replaces the direct pointer calls of the base fixture with SDL events, while the checks stay the
// same. A test calls startPlay, then openWindow, and only then sends events, since these carry the
// id that openWindow finds.
class LetterWindowTest : public LetterControlTest {
  protected:
    // Half the logical size: the window scales the events back into logical pixels.
    static constexpr float kScale = 0.5f;

    void openWindow() {
        // Software drawing only: the GPU driver libraries SDL would otherwise load leak their
        // bookkeeping, which the leak checker of the sanitizer build reports.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = std::make_unique<SdlWindow>(engine());
        std::string error;
        if (!window->open(270, 480, &error)) GTEST_SKIP() << error;
        // The id is looked up by title among the first 255 ids, starting at 1 because SDL uses 0
        // for no window. The events built in these tests carry it to say which window they belong
        // to.
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id);
                w && std::strcmp(SDL_GetWindowTitle(w), "Quillmere") == 0)
                windowId = id;
    }
    void TearDown() override {
        // The window was built on the engine, so it has to go before the base class takes the
        // engine down.
        window.reset();
        LetterControlTest::TearDown();
    }

    void send(Uint32 type, Vec2 logical) {
        SDL_Event ev{};
        ev.type = type;
        // The cast cuts to whole window pixels: logical 101 becomes 50.5, then 50, which scales
        // back to 100. Less than one window pixel is lost, so less than two logical ones.
        const Sint32 x = static_cast<Sint32>(logical.x * kScale),
                     y = static_cast<Sint32>(logical.y * kScale);
        if (type == SDL_MOUSEMOTION) {
            ev.motion.windowID = windowId;
            ev.motion.x = x;
            ev.motion.y = y;
            // A real motion event reports the buttons held during it. held changes only with
            // button events, so moves between press and release carry the left button and others
            // carry none.
            ev.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            ev.button.windowID = windowId;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = x;
            ev.button.y = y;
            held = type == SDL_MOUSEBUTTONDOWN;
        }
        // The event only waits in SDL's queue until pumpEvents passes it on; settle then lets the
        // game react before the test looks.
        SDL_PushEvent(&ev);
        window->pumpEvents();
        settle();
    }

    std::unique_ptr<SdlWindow> window;
    Uint32 windowId = 0;
    bool held = false;
};

TEST_F(LetterWindowTest, MouseSwipeOverThePaletteSpellsAndReleaseSubmits) {
    startPlay();
    openWindow();
    std::vector<SceneObject*> letters = lettersFor(answer);
    // The test names the first three letters directly and steps back from the third to the second.
    ASSERT_GE(letters.size(), 3u);

    send(SDL_MOUSEMOTION, at(letters[0]));
    send(SDL_MOUSEBUTTONDOWN, at(letters[0]));
    EXPECT_EQ(gm->touchedLetter, letters[0]);
    // Held and moving: each letter on the way joins, the line follows the pointer.
    send(SDL_MOUSEMOTION, at(letters[1]));
    send(SDL_MOUSEMOTION, at(letters[2]));
    EXPECT_EQ(word(),
              textOf(letters[0])->text() + textOf(letters[1])->text() + textOf(letters[2])->text());
    send(SDL_MOUSEMOTION, at(letters[1]));  // back: the last goes
    EXPECT_EQ(lc->selectedLetters.size(), 2u);
    // The midpoint is meant to lie off both buttons, so the word stays as it is and only the live
    // line of the second letter moves. The tolerance of 2 below covers the rounding to window
    // pixels in send.
    const Vec2 between = (at(letters[1]) + at(letters[2])) * 0.5f;
    send(SDL_MOUSEMOTION, between);
    Vec2 end = lineOf(letters[1])->position(1);
    EXPECT_NEAR(end.x, between.x, 2.f);
    EXPECT_NEAR(end.y, between.y, 2.f);

    // The first two letters are still in the word after the step back, so the swipe resumes with
    // the third.
    for (size_t i = 2; i < letters.size(); ++i) send(SDL_MOUSEMOTION, at(letters[i]));
    EXPECT_EQ(word(), answer);
    send(SDL_MOUSEBUTTONUP, at(letters.back()));
    EXPECT_TRUE(logged(Log::takeLines(), "CORRECT!"));
    EXPECT_FALSE(gm->actionAllowed());
    EXPECT_EQ(flyingLetters().size(), characters(answer).size());
}

TEST_F(LetterWindowTest, KeyboardSpellsThroughTheWindowKeys) {
    startPlay();
    openWindow();
    std::string lower = answer;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", lower.c_str());
    SDL_PushEvent(&text);
    // Only queues the key, without pumping. The text and the Backspace are thus handled in a
    // single pumpEvents call, which also tests that they keep their order.
    auto key = [&](SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = windowId;
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = k;
        SDL_PushEvent(&ev);
    };
    key(SDLK_BACKSPACE);
    window->pumpEvents();
    settle();
    // The whole answer was typed and Backspace took its last character, so only that one is typed
    // again before Return submits the word.
    EXPECT_EQ(word(), utf8::dropLast(answer));
    std::snprintf(text.text.text, sizeof text.text.text, "%s",
                  lower.substr(lower.size() - 1).c_str());
    SDL_PushEvent(&text);
    key(SDLK_RETURN);
    window->pumpEvents();
    settle();
    EXPECT_TRUE(logged(Log::takeLines(), "CORRECT!"));
    EXPECT_FALSE(gm->actionAllowed());
}

TEST_F(LetterWindowTest, MovingWithoutPressingSpellsNothing) {
    startPlay();
    openWindow();
    // held is still false, so these moves report no pressed button; passing over letters must not
    // begin a word.
    send(SDL_MOUSEMOTION, at(letter(0)));
    send(SDL_MOUSEMOTION, at(letter(1)));
    EXPECT_EQ(word(), "");
    EXPECT_EQ(gm->touchedLetter, nullptr);
}

}  // namespace
}  // namespace qm::test
