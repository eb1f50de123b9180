/*
 * Turns a swipe over the palette letters, or typed keys, into a word and checks it against the
 * current answer. Both inputs go through firstTouchLetter and letterDragging, which share the
 * touched letter, the selected letters and the word's text. A pointer release or Enter leads to
 * releaseWord, which must run the check before it drops the selection. A right word locks play,
 * sends its letters flying and triggers the rewards, while a wrong one shakes and is cleared
 * later, guarded by clearId.
 */
#include "game/letter_control.hpp"

#include <algorithm>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/text/utf8.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/line_drawer.hpp"
#include "game/animation_manager.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/play_help_manager.hpp"
#include "game/question_base.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_rules.hpp"
#include "lang/letter_case.hpp"
#include "ranks/score_manager.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/gift_manager.hpp"

namespace qm {

namespace {

constexpr Color kSelectedHighlight = Color::rgb(182, 72, 63);
// The same colour with zero alpha, so an unselected letter's highlight is invisible without
// switching its object off.
constexpr Color kUnselectedHighlight = Color::rgb(182, 72, 63, 0);
constexpr Color kSelectedText = Color::rgb(255, 255, 255);
constexpr Color kUnselectedText = Color::rgb(0, 0, 0);
constexpr float kPianoVolume = 0.6f;

// Can be null when there is no global manager, so callers test the result and choose their own
// fallback.
GlobalManager* gm() {
    return GlobalManager::instance;
}

bool contains(const std::vector<SceneObject*>& list, const SceneObject* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

// Works on whole UTF-8 characters, not bytes, because a letter can take several bytes and its
// upper case depends on the language.
std::string LetterControl::upperCase(const std::string& text, Lang lang) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) utf8::append(out, upper(lang, utf8::next(text, pos)));
    return out;
}

// The three sound sources may be absent from the scene data. A field set here wins, and awake
// searches by object name only for those still null.
void LetterControl::readFields(FieldReader& f) {
    f.ref("selectedStringText", selectedStringText, true);
    f.ref("selectedArea", selectedArea, true);
    f.ref("selectedLetterTemplate", selectedLetterTemplate, true);
    // The sound sources live with the other sounds, under their own names.
    if (f.has("player")) f.ref("player", player, true);
    if (f.has("correctSound")) f.ref("correctSound", correctSound, true);
    if (f.has("wrongSound")) f.ref("wrongSound", wrongSound, true);
    f.field("wrongWordColor", wrongWordColor);
    f.field("letterSnd", letterSnd);
    f.field("letterSndPianoDO", letterSndPianoDO);
    f.field("letterSndPianoRE", letterSndPianoRE);
    f.field("letterSndPianoMI", letterSndPianoMI);
    f.field("letterSndPianoFA", letterSndPianoFA);
    f.field("letterSndPianoSOL", letterSndPianoSOL);
    f.field("letterSndPianoLA", letterSndPianoLA);
    f.field("currentPitchPlus", currentPitchPlus);
}

// Scene handlers name a letter by its path. A path that finds nothing is logged by letterAt and
// passed on as null, which all three methods accept.
void LetterControl::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "firstTouchLetter",
          [this](const std::string& arg) { firstTouchLetter(letterAt(arg)); });
    h.add(*this, "letterDragging",
          [this](const std::string& arg) { letterDragging(letterAt(arg)); });
    h.add(*this, "letterExit", [this](const std::string& arg) { letterExit(letterAt(arg)); });
}

void LetterControl::awake() {
    auto source = [this](const char* name) -> AudioSource* {
        SceneObject* o = scene().findByName(name);
        return o ? o->getComponent<AudioSource>() : nullptr;
    };
    if (!player) player = source("letterPlayer");
    if (!correctSound) correctSound = source("correctSound");
    if (!wrongSound) wrongSound = source("wrongSound");
    // The label's starting colour is kept so that showWordColor can restore it after a wrong word.
    if (selectedStringText) wordColor_ = selectedStringText->color();
    if (!selectedStringText)
        Log::warn("LetterControl: no selectedStringText; the word is not shown");
    if (!selectedArea || !selectedLetterTemplate)
        Log::warn(
            "LetterControl: no selectedArea or selectedLetterTemplate; right words do not fly");
    bindPalettes();
    // Registered with this component as owner, which is how onDestroy removes it again.
    keyListener_ = engine().keys().addListener(this, [this](const KeyEvent& e) { onKey(e); });
}

// Every palette letter's button: down starts a word, entering adds (or steps back), exit does
// nothing. Bound here rather than in the scene so the letter area can be used without us.
void LetterControl::bindPalettes() {
    for (int n = LevelManager::kFirstPalette; n <= LevelManager::kLastPalette; ++n) {
        SceneObject* palet = scene().findByName("palet" + std::to_string(n));
        if (!palet) continue;
        for (const auto& child : palet->children()) {
            SceneObject* letter = child.get();
            SceneObject* b = letter->findChild("button");
            Button* button = b ? b->getComponent<Button>() : nullptr;
            if (!button) {
                Log::warn("LetterControl: palette letter '" + letter->path() + "' has no button");
                continue;
            }
            // Each listener keeps its own copy of the token and tests it before using this,
            // because a palette button may still fire after this component's object is gone.
            auto token = object().lifeToken();
            button->addListener(ButtonEvent::Down, [this, token, letter](Button&) {
                if (token->alive) firstTouchLetter(letter);
            });
            button->addListener(ButtonEvent::Enter, [this, token, letter](Button&) {
                if (token->alive) letterDragging(letter);
            });
            button->addListener(ButtonEvent::Exit, [this, token, letter](Button&) {
                if (token->alive) letterExit(letter);
            });
        }
    }
}

void LetterControl::onDestroy() {
    engine().keys().removeOwner(this);
    keyListener_ = 0;
}

// --- small helpers ---

SceneObject*& LetterControl::touched() {
    // Returns a reference, so callers can assign through it. The touched letter is normally shared
    // through the global manager; without one, a member of this class takes its place and swiping
    // still works.
    return gm() ? gm()->touchedLetter : touchedStandIn_;
}

bool LetterControl::actionAllowed() const {
    // Without a global manager play counts as allowed, whereas soundsOn treats the same case as
    // silent.
    return !gm() || gm()->actionAllowed();
}

bool LetterControl::soundsOn() const {
    return gm() && gm()->soundsOn();
}

bool LetterControl::pianoMode() const {
    return RemoteDataManager::getData("pianolettersound") == 1;
}

SceneObject* LetterControl::letterAt(const std::string& path) {
    SceneObject* o = path.empty() ? nullptr : scene().find(path);
    if (!o) Log::warn("LetterControl: no letter at '" + path + "'");
    return o;
}

// The line drawer sits on the letter's "button" child, so each letter owns the line that leaves it
// towards the next one.
LineDrawer* LetterControl::lineOf(SceneObject* letter) {
    SceneObject* b = letter ? letter->findChild("button") : nullptr;
    return b ? b->getComponent<LineDrawer>() : nullptr;
}

Label* LetterControl::textOf(SceneObject* letter) {
    SceneObject* t = letter ? letter->findPath("button/Text") : nullptr;
    return t ? t->getComponent<Label>() : nullptr;
}

// Falls back from the button to the letter itself, and to the origin for a null letter.
Vec2 LetterControl::buttonPosition(SceneObject* letter) {
    SceneObject* b = letter ? letter->findChild("button") : nullptr;
    return b ? b->worldPosition() : (letter ? letter->worldPosition() : Vec2{});
}

// The letter's line becomes the live one, starting (and for now ending) at the letter.
void LetterControl::startLineAt(SceneObject* letter) {
    Vec2 p = buttonPosition(letter);
    startPos_x = p.x;
    startPos_y = p.y;
    // May become null when the letter has no line drawer, so every later use of lineRenderer tests
    // it first.
    lineRenderer = lineOf(letter);
    if (lineRenderer) lineRenderer->setPositions(p, p);
}

// Changes the highlight and the text colour together; a missing child or component just skips its
// part.
void LetterControl::paint(SceneObject* letter, bool selected) {
    if (!letter) return;
    if (SceneObject* img = letter->findChild("img"))
        if (auto* image = img->getComponent<Image>())
            image->setColor(selected ? kSelectedHighlight : kUnselectedHighlight);
    if (Label* t = textOf(letter)) t->setColor(selected ? kSelectedText : kUnselectedText);
}

void LetterControl::showWord() {
    if (selectedStringText) selectedStringText->setText(selectedString);
}

void LetterControl::showWordColor(bool wrong) {
    if (selectedStringText) selectedStringText->setColor(wrong ? wrongWordColor : wordColor_);
}

void LetterControl::setShuffleVisible(bool on) {
    if (gm() && gm()->shuffleButton) gm()->shuffleButton->setActive(on);
}

void LetterControl::playClip(const std::string& clip) {
    if (!player) return;
    // Stopped before the clip is exchanged, so the previous letter's sound does not run on into
    // the new one.
    player->stop();
    player->source().setClip(SoundLibrary::global().get(clip, engine().config().assetDir));
    player->play();
}

void LetterControl::playPlain() {
    playClip(letterSnd);
}

void LetterControl::playNote() {
    // The number of selected letters picks the note: the first plays DO, the third MI. The count
    // is a float moved in steps of 1, so the cast loses nothing.
    const int n = static_cast<int>(currentLetterCount);
    switch (n) {
        case 1:
            return playClip(letterSndPianoDO);
        case 2:
            return playClip(letterSndPianoRE);
        case 3:
            return playClip(letterSndPianoMI);
        case 4:
            return playClip(letterSndPianoFA);
        case 5:
            return playClip(letterSndPianoSOL);
        case 6:
            return playClip(letterSndPianoLA);
        case 7:
            // Past the sixth note the scale runs out: LA again, a little higher each time.
            currentPitch += currentPitchPlus;
            if (player) player->setPitch(currentPitch);
            return playClip(letterSndPianoLA);
        default:
            return;
    }
}

// --- the swipe ---

void LetterControl::firstTouchLetter(SceneObject* letter) {
    if (!actionAllowed() || !letter) return;
    setShuffleVisible(false);
    // A word is already in progress, so a second press must not restart it.
    if (touched()) return;

    selectedString.clear();
    showWordColor(false);
    // A new word must not share the id of a word whose shake is still running.
    const int previous = clearId;
    // The draw is repeated until it differs from the last id, since two random draws can be equal.
    do {
        clearId = engine().randomInt(1, 10000);
    } while (clearId == previous);

    if (player) player->stop();
    if (soundsOn()) {
        if (pianoMode()) {
            // Count and pitch start over with each word, so its first letter plays DO at normal
            // pitch whatever the last word reached.
            currentLetterCount = 1.f;
            currentPitch = 1.f;
            if (player) {
                player->setVolume(kPianoVolume);
                player->setPitch(1.f);
            }
            playNote();
        } else {
            playPlain();
        }
    }

    paint(letter, true);
    touched() = letter;
    selectedLetters.push_back(letter);
    // Letters stay in paintedLetters even after a step back removes them from selectedLetters, so
    // dropSelection can reset every letter this word has touched.
    if (!contains(paintedLetters, letter)) paintedLetters.push_back(letter);
    if (Label* t = textOf(letter)) selectedString += t->text();
    showWord();
    startLineAt(letter);
    currentLetter = oldLetter = letter;
}

void LetterControl::letterDragging(SceneObject* letter) {
    // Entering a letter counts only once a word has been started, so moving over the palette
    // without a press selects nothing.
    if (!touched() || !letter) return;

    const size_t n = selectedLetters.size();
    // With C, A, T selected, entering A again matches the entry before the last and takes T off.
    // With a single letter there is nothing to go back to.
    if (n >= 2 && selectedLetters[n - 2] == letter) {
        // Back onto the letter before the last: the last one goes.
        if (lineRenderer) lineRenderer->clear();
        // The earlier letter's line becomes live again, shrunk to a point, until update stretches
        // it to the pointer.
        startLineAt(letter);
        Log::debug("EXIT: " + letter->name());
        paint(selectedLetters.back(), false);
        selectedLetters.pop_back();
        // Removes one character, which fits only while each letter's label holds exactly one. A
        // longer label would leave the text out of step with selectedLetters.
        selectedString = utf8::dropLast(selectedString);
        showWord();
        // The list cannot be empty here, because it held at least two letters before the removal.
        currentLetter = selectedLetters.back();
        oldLetter = selectedLetters.size() >= 2 ? selectedLetters[selectedLetters.size() - 2]
                                                : currentLetter;
        if (soundsOn() && pianoMode()) {
            // The count goes down first, so the note heard is that of the letter now at the end of
            // the word.
            currentLetterCount -= 1.f;
            if (player) player->stop();
            playNote();
        }
    }
    // Ends the step back, whose letter is still in the list, and also ignores any other letter
    // already used in the word.
    if (contains(selectedLetters, letter)) return;

    if (player) player->stop();
    if (soundsOn()) {
        if (pianoMode()) {
            currentLetterCount += 1.f;
            playNote();
        } else {
            playPlain();
        }
    }
    paint(letter, true);
    // Fixes the previous letter's line between the two buttons. It must come before startLineAt,
    // which overwrites both the start point and lineRenderer.
    if (lineRenderer) lineRenderer->setPositions({startPos_x, startPos_y}, buttonPosition(letter));
    startLineAt(letter);
    selectedLetters.push_back(letter);
    if (!contains(paintedLetters, letter)) paintedLetters.push_back(letter);
    if (Label* t = textOf(letter)) selectedString += t->text();
    showWord();
    oldLetter = currentLetter;
    currentLetter = letter;
}

// Leaving a letter keeps it selected; it goes only by a step back or when the word ends.
void LetterControl::letterExit(SceneObject*) {}

void LetterControl::update(float) {
    PointerInput& pointer = engine().pointer();
    // Handled even when no word is in progress or play is locked, so a release always clears what
    // is left of a selection.
    if (pointer.releasedThisFrame()) {
        Log::debug("release");
        releaseWord();
    }
    // The last letter's line follows the pointer while it is held. Typed words get no such loose
    // end, as no pointer is down.
    if (actionAllowed() && touched() && pointer.isHeld() && lineRenderer) {
        // Logical screen coordinates are the world the lines are drawn in.
        Vec2 p = pointer.position();
        mousePos_x = p.x;
        mousePos_y = p.y;
        lineRenderer->setPositions({startPos_x, startPos_y}, p);
    }
}

void LetterControl::releaseWord() {
    if (touched()) {
        setShuffleVisible(true);
        // Runs before dropSelection because it belongs to a word in progress, which clearing the
        // touched letter would end. The word's text is not part of that clearing and outlives it.
        checkCorrectness();
    }
    dropSelection();
    // A right word has just hidden the label. It comes back here with its text already emptied,
    // ready for the next word.
    if (selectedStringText) selectedStringText->object().setActive(true);
}

// --- the check ---

void LetterControl::checkCorrectness() {
    GlobalManager* g = gm();
    if (!g) {
        Log::warn("LetterControl: no question store; the word is not checked");
        return;
    }
    std::string answer;
    // If the question cannot be found, the word is judged neither right nor wrong: no sound, no
    // shake and no reward. The throw sends a missing daily question down the same path as a failed
    // lookup.
    if (!logFailure("LetterControl: no question to check the word against: ", [&] {
            if (g->dailyActive()) {
                auto q = g->get<DailyPuzzleManager>().getQuestion();
                if (!q)
                    throw QuestionLookupError("the daily puzzle has no question at this position");
                answer = q->answer;
            } else {
                answer = g->get<QuestionBase>().getCurrentQuestion(false).answer;
            }
        }))
        return;

    // An empty answer never matches, so an empty word cannot win against it. Otherwise the
    // comparison is exact, including upper and lower case.
    if (answer.empty() || selectedString != answer) {
        showWordColor(true);
        if (wrongSound) {
            if (wrongSound->isPlaying()) wrongSound->stop();
            g->playSound(wrongSound);
        }
        if (selectedStringText) {
            // The id goes along so that the clearing after the shake can be tied to this word and
            // not to one begun meanwhile.
            g->get<AnimationManager>().shakeObjectSafe(&selectedStringText->object(), clearId);
        } else {
            // Nothing to shake with: the word still goes when the shake would have ended.
            const int id = clearId;
            engine().scheduler().after(
                0.3, [this, id] { resetSelectedStringSafe(id); }, this);
        }
        return;
    }

    if (selectedStringText) selectedStringText->object().setActive(false);
    std::vector<SceneObject*> letters;
    if (selectedArea && selectedLetterTemplate) {
        // The flying letters start where the word was shown, or at the selected area when there is
        // no label.
        const Vec2 from = selectedStringText ? selectedStringText->object().worldPosition()
                                             : selectedArea->worldPosition();
        size_t pos = 0;
        // Cuts the answer into whole UTF-8 characters: next moves pos past one character, and the
        // bytes from start to pos become one flying letter. "ÇA" gives two letters, of 2 bytes and
        // 1 byte.
        while (pos < answer.size()) {
            const size_t start = pos;
            utf8::next(answer, pos);
            SceneObject* fly = scene().instantiate(*selectedLetterTemplate, selectedArea);
            // Without a copy the loop stops, and the word still counts as right with the letters
            // made so far.
            if (!fly) break;
            fly->setName("selectedLetter" + std::to_string(letters.size() + 1));
            fly->setActive(true);
            fly->setWorldPosition(from);
            fly->setScale(1.f);
            if (Label* l = fly->getComponentInChildren<Label>())
                l->setText(answer.substr(start, pos - start));
            letters.push_back(fly);
        }
        // Arranged now: the flight may stop the row arranging as soon as it begins.
        if (auto* layout = selectedArea->getComponent<LayoutGroup>()) {
            layout->markForRebuild();
            layout->rebuild();
        }
    }

    // Locks new words and typing while the success plays out. Nothing in this class unlocks it
    // again.
    g->setActionAllowed(false);
    if (g->progressBarEffect) g->progressBarEffect->setActive(true);
    g->calculateProgressBar(1);
    g->get<AnimationManager>().letterMoveAnimation(letters);
    if (correctSound) {
        if (correctSound->isPlaying()) correctSound->stop();
        g->playSound(correctSound);
    }
    // Needed because dropSelection leaves the text alone; otherwise the solved word would reappear
    // when releaseWord shows the label.
    resetSelectedString();
    g->get<ScoreManager>().gainScore();
    g->get<ButterflyManager>().successAction();
    g->get<GiftManager>().starAction();
    // The help component is optional and is looked for on this component's own object.
    if (auto* help = object().getComponent<PlayHelpManager>()) help->wordSolved();
    Log::debug("CORRECT!");
}

void LetterControl::resetSelectedString() {
    selectedString.clear();
    showWord();
}

// Clears the letters, their paint and their lines but not selectedString, since a wrong word has
// to stay readable while it shakes.
void LetterControl::dropSelection() {
    touched() = nullptr;
    selectedLetters.clear();
    for (SceneObject* letter : paintedLetters) {
        paint(letter, false);
        if (LineDrawer* line = lineOf(letter)) line->clear();
    }
    paintedLetters.clear();
    // With no live line, update has nothing to stretch until the next word starts one.
    lineRenderer = nullptr;
}

void LetterControl::resetSelectedStringSafe(int id) {
    // Suppose a wrong word had id 40 and the player has since started a word with id 7. The late
    // call brings 40, does not match, and leaves the new word and its colour alone.
    if (id == clearId) {
        resetSelectedString();
        showWordColor(false);
    } else {
        Log::debug("**** SHAKE SONUCU CLEAR OLMADI. SIK KULLANIM!");
    }
}

// --- the keyboard ---

void LetterControl::onKey(const KeyEvent& event) {
    // Keys spell only while the pointer is free: one word has one author at a time.
    if (engine().pointer().isHeld()) return;
    switch (event.kind) {
        case KeyEvent::Kind::Text: {
            // One text event may hold several characters, so the whole text is put in upper case
            // and then typed one character at a time.
            const std::string up = upperCase(event.text, language_rules::contentLanguage(engine()));
            size_t pos = 0;
            while (pos < up.size()) {
                const size_t start = pos;
                utf8::next(up, pos);
                typeLetter(up.substr(start, pos - start));
            }
            break;
        }
        case KeyEvent::Kind::Backspace:
            removeLastLetter();
            break;
        case KeyEvent::Kind::Enter:
            // Enter does what a pointer release does, but only when a word has been started.
            if (touched()) releaseWord();
            break;
        case KeyEvent::Kind::Back:
            break;
    }
}

void LetterControl::typeLetter(const std::string& letter) {
    if (!actionAllowed() || !gm()) return;
    SceneObject* palet = gm()->get<LevelManager>().currentPalet;
    if (!palet || !palet->activeInHierarchy()) return;
    for (const auto& child : palet->children()) {
        SceneObject* candidate = child.get();
        // Letters already in the word are passed over, so typing the same letter twice picks a
        // second matching letter from the palette, if it has one.
        if (!candidate->activeInHierarchy() || contains(selectedLetters, candidate)) continue;
        Label* t = textOf(candidate);
        if (!t || t->text() != letter) continue;
        // Only a letter the player could touch: nothing (a panel) lies over it.
        SceneObject* button = candidate->findChild("button");
        // The hit may be something inside the button, such as its text, so the parents are climbed
        // until the button is met. Reaching the top without it means something else lies there,
        // and nothing is typed.
        SceneObject* hit =
            button ? PointerInput::hitTest(scene(), button->worldPosition()) : nullptr;
        while (hit && hit != button) hit = hit->parent();
        if (!hit) return;
        if (touched())
            letterDragging(candidate);
        else
            firstTouchLetter(candidate);
        return;
    }
}

void LetterControl::removeLastLetter() {
    if (!touched()) return;
    const size_t n = selectedLetters.size();
    if (n >= 2) {
        // Removing a typed letter is the same as swiping back onto the one before it, so text,
        // paint, line and note are all updated in one place.
        letterDragging(selectedLetters[n - 2]);
        return;
    }
    // The only letter goes: the word ends without being checked.
    dropSelection();
    resetSelectedString();
    // firstTouchLetter hid the shuffle button, and since releaseWord is not used here, it has to
    // be shown again.
    setShuffleVisible(true);
}

}  // namespace qm
