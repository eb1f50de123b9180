/*
 * Builds the play screen's animations as timed tween sequences and returns at once; what must
 * follow an animation hangs on it as a callback. Most of these sequences come from newSequence and
 * are tied to this manager, while effects on a single object are tied to that object. Level
 * objects are looked up when needed, and raw pointers kept for later are paired with life tokens
 * where the object may go first. Letter flights, shuffles and shakes are also remembered, so that
 * a later call can finish them or allow for them.
 */
#include "game/animation_manager.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/slider.hpp"
#include "game/global_manager.hpp"
#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

// Letter flight.
constexpr double kLetterStagger = 0.04;
constexpr double kLetterGrow = 0.1;
constexpr float kLetterFlyScale = 2.f;
constexpr double kLetterFly = 0.25;
// Equals the end of the last box step, 1.2 + 0.3, so the next level starts as the last box has
// shrunk away.
constexpr double kAfterLastLanding = 1.5;

// The box a letter lands in, times from the landing.
struct BoxStep {
    double at;
    float to;
    double duration;
};
// The box swells to 1.4, is back at 1 after 0.3 seconds, rests until 1.0, then grows to 1.2 and
// shrinks to nothing by 1.5. No step starts before the previous one ends, or two tweens would pull
// at the same scale.
constexpr BoxStep kBoxSteps[] = {
    {0.0, 1.4f, 0.2}, {0.2, 1.f, 0.1}, {1.0, 1.2f, 0.2}, {1.2, 0.f, 0.3}};

// Wrong word.
constexpr double kShakeSeconds = 0.3;
constexpr float kShakeStrength = 15.f;
constexpr int kShakeVibrato = 25;

// Shuffle.
constexpr double kSwapStagger = 0.1;
constexpr double kSwapMove = 0.2;
constexpr double kSwapPausePerPair = 0.1;

constexpr double kHideShow = 0.3;
constexpr float kButtonAreaShown = 0.75f;

constexpr double kStartupHaneMove = 0.1;
constexpr double kNextHaneMove = 2.0;
constexpr double kHanePause = 2.0;

constexpr double kPopStep = 0.1;

// A null token counts as dead, which also covers the case of no object at all.
bool alive(const std::shared_ptr<LifeToken>& token) {
    return token && token->alive;
}

std::string letterText(SceneObject& letter) {
    auto* label = letter.getComponentInChildren<Label>();
    return label ? label->text() : std::string();
}

}  // namespace

void AnimationManager::readFields(FieldReader& f) {
    // The gift anchors and the house panels come with later screens; the play screen's areas
    // are always there, but a scene without one still animates the others.
    f.ref("giftFromPos", giftFromPos, true);
    f.ref("giftStartPos", giftStartPos, true);
    f.ref("topBar", topBar, true);
    f.ref("questionBar", questionBar, true);
    f.ref("buttonArea", buttonArea, true);
    f.ref("paletArea", paletArea, true);
    f.ref("answerArea", answerArea, true);
    f.ref("haneFinishArea", haneFinishArea, true);
    f.ref("haneFinishArea2", haneFinishArea2, true);
    f.ref("haneFinishArea3", haneFinishArea3, true);
    f.field("tempPage", tempPage);
}

// May be null, so callers check the result.
LevelManager* AnimationManager::levelManager() const {
    return scene().managers().find<LevelManager>();
}

PermData* AnimationManager::permData() const {
    return scene().managers().find<PermData>();
}

SequencePtr AnimationManager::newSequence() {
    auto s = engine().tweens().sequence();
    // Callbacks reach back into this manager: they must not outlive it.
    s->linkTo(object());
    return s;
}

// Sends letter i to box i, each a little after the one before, then starts the next level.
void AnimationManager::letterMoveAnimation(const std::vector<SceneObject*>& letters) {
    TweenManager& tw = engine().tweens();
    LevelManager* level = levelManager();
    SceneObject* boxes = level ? level->currentAnswerArea : nullptr;
    if (!boxes) Log::error("AnimationManager: no answer row for the flying letters");
    const size_t boxCount = boxes ? boxes->childCount() : 0;
    if (letters.size() > boxCount)
        Log::warn("AnimationManager: " + std::to_string(letters.size()) + " letters for " +
                  std::to_string(boxCount) + " boxes; the extra letters do not fly");

    auto s = newSequence();
    // finishLetterFlight reaches the running flight through flight_.
    seq = s;
    flight_ = s;
    SceneObject* row = nullptr;
    for (SceneObject* l : letters)
        if (l) {
            row = l->parent();
            break;
        }
    if (auto* layout = row ? row->getComponent<LayoutGroup>() : nullptr) {
        // The row would pull the letters back into line while they fly.
        std::weak_ptr<LifeToken> rowLife = row->lifeToken();
        s->insertCallback(0.0, [layout, rowLife] {
            if (auto t = rowLife.lock(); t && t->alive) layout->setEnabled(false);
        });
    }

    double lastLanding = 0.0;
    for (size_t i = 0; i < letters.size(); ++i) {
        SceneObject* letter = letters[i];
        // A missing letter still uses up its index, so the letters after it keep their boxes.
        if (!letter) continue;
        if (i >= boxCount) {
            letter->destroy();
            continue;
        }
        SceneObject* box = boxes->child(i);
        const double start = kLetterStagger * static_cast<double>(i);
        // Letter 2 starts at 0.08, is fully grown at 0.18 and lands at 0.43.
        const double landing = start + kLetterGrow + kLetterFly;
        lastLanding = std::max(lastLanding, landing);
        s->insert(start, tw.scale(*letter, kLetterFlyScale, kLetterGrow));
        s->insert(start + kLetterGrow, tw.moveWorld(*letter, *box, kLetterFly));
        // The text is copied now, because the letter is destroyed on landing before its box is
        // filled.
        const std::string text = letterText(*letter);
        auto letterLife = letter->lifeToken();
        auto boxLife = box->lifeToken();
        // Letter and box are checked separately, since either may have gone during the flight; a
        // lost box must not keep the letter alive.
        s->insertCallback(landing, [this, letter, letterLife, box, boxLife, text] {
            if (alive(letterLife)) letter->destroy();
            LevelManager* lm = levelManager();
            if (lm && alive(boxLife)) lm->setLetterCorrect(box, text);
        });
        for (const BoxStep& step : kBoxSteps)
            s->insert(landing + step.at, tw.scale(*box, step.to, step.duration));
    }
    // With no letters in flight lastLanding is still 0, so the next level follows after 1.5
    // seconds. A set nextLevelAction replaces the call to GlobalManager.
    s->insertCallback(lastLanding + kAfterLastLanding, [this] {
        if (nextLevelAction) {
            nextLevelAction();
        } else if (GlobalManager::instance) {
            GlobalManager::instance->nextLevel();
        }
    });
}

// Shakes the target and then resets the selection with the given id, which is passed through
// unchanged to resetSelectedAction or, without one, to LetterControl.
void AnimationManager::shakeObjectSafe(SceneObject* target, int id) {
    auto finish = [this, id] {
        if (resetSelectedAction) {
            resetSelectedAction(id);
        } else if (GlobalManager::instance) {
            GlobalManager::instance->get<LetterControl>().resetSelectedStringSafe(id);
        }
    };
    // Should the word's label go away mid-shake, the reset still has to happen.
    auto s = newSequence();
    if (!target) {
        s->appendInterval(kShakeSeconds);
        s->appendCallback(finish);
        return;
    }
    // A second wrong word may come while the first still shakes: the new shake must swing
    // around the label's resting place, not around wherever the first one has pushed it.
    std::erase_if(shakes_, [](const Shaking& k) {
        auto running = k.sequence.lock();
        return !running || !running->isActive() || !alive(k.life.lock());
    });
    Vec2 home = target->position();
    // If the label rests at x = 100 and the first shake has it at 108, the second still takes 100.
    // That home is stored again below, so a third shake finds it too.
    for (const Shaking& k : shakes_)
        if (k.object == target) home = k.home;
    s->insertCallback(0.0, [target, home] { target->setPosition(home); });
    s->insert(0.0, engine().tweens().shake(*target, kShakeSeconds, kShakeStrength, kShakeVibrato,
                                           0.f, true, engine().random()));
    s->appendCallback(finish);
    shakes_.push_back({target, target->lifeToken(), home, s});
}

void AnimationManager::shuffleAnimation(
    const std::vector<std::pair<SceneObject*, SceneObject*>>& pairs) {
    TweenManager& tw = engine().tweens();
    // Positions read while an earlier swap still moves are no places at all: letters would
    // end up on one another.
    finishShuffle();
    auto s = newSequence();
    shuffle_ = s;
    // Must come after finishShuffle: should the earlier sequence's closing callback run in there,
    // it would set the flag back to true while the new letters move.
    if (GlobalManager::instance) GlobalManager::instance->setShuffleAllowed(false);
    size_t k = 0;
    for (const auto& [a, b] : pairs) {
        // Skipped pairs count as well, so the others keep their time: the third pair starts at 0.2
        // and arrives at 0.4.
        const double at = kSwapStagger * static_cast<double>(k++);
        if (!a || !b || a == b) continue;
        // Both targets are read now: read at the start, the second would see the first moved.
        const Vec2 posA = a->position();
        const Vec2 posB = b->position();
        s->insert(at, tw.move(*a, posB, kSwapMove));
        s->insert(at, tw.move(*b, posA, kSwapMove));
    }
    // The pause grows with the number of pairs: three valid pairs stop moving at 0.4 and shuffling
    // is allowed again at 0.7.
    s->appendInterval(kSwapPausePerPair * static_cast<double>(pairs.size()));
    s->appendCallback([] {
        if (GlobalManager::instance) GlobalManager::instance->setShuffleAllowed(true);
    });
}

void AnimationManager::finishShuffle() {
    if (auto running = shuffle_.lock(); running && running->isActive()) running->complete();
}

// Returns true if a running flight was brought to its end, false if there was none.
bool AnimationManager::finishLetterFlight() {
    auto running = flight_.lock();
    if (!running || !running->isActive()) return false;
    running->complete();
    return true;
}

void AnimationManager::showPaletLetters() {
    TweenManager& tw = engine().tweens();
    LevelManager* level = levelManager();
    if (!level) return;
    auto s = newSequence();
    if (SceneObject* palet = level->thePalet) {
        // Set to zero at once, not in the sequence, so that nothing shows at full size before its
        // tween begins. The same holds for the letters below.
        palet->setScale(0.f);
        s->insert(0.0, tw.scale(*palet, 1.2f, 0.3));
        s->insert(0.3, tw.scale(*palet, 1.f, 0.2));
    }
    if (SceneObject* letters = level->currentPalet) {
        for (size_t i = 0; i < letters->childCount(); ++i) {
            SceneObject& letter = *letters->child(i);
            letter.setScale(0.f);
            // Letter 2 starts at 0.2, reaches 1.4 at 0.5 and settles at 1 by 0.6.
            const double at = 0.1 * static_cast<double>(i);
            s->insert(at, tw.scale(letter, 1.4f, 0.3));
            s->insert(at + 0.3, tw.scale(letter, 1.f, 0.1));
        }
    }
}

void AnimationManager::showAnswerBoxes() {
    TweenManager& tw = engine().tweens();
    LevelManager* level = levelManager();
    SceneObject* boxes = level ? level->currentAnswerArea : nullptr;
    if (!boxes) return;
    auto s = newSequence();
    for (size_t i = 0; i < boxes->childCount(); ++i) {
        SceneObject& box = *boxes->child(i);
        const double at = 0.05 * static_cast<double>(i);
        // Unlike the palet letters, the boxes are not set to zero first and grow from the scale
        // they have. Box 4 starts at 0.2, peaks at 0.3 and settles at 0.5.
        s->insert(at, tw.scale(box, 1.2f, 0.1));
        s->insert(at + 0.1, tw.scale(box, 1.f, 0.2));
    }
}

// Target 0 hides the areas' children and another value shows them. The areas themselves keep their
// scale. The sequence is returned so that a caller can add to it.
SequencePtr AnimationManager::hideshowall(float target) {
    TweenManager& tw = engine().tweens();
    LevelManager* level = levelManager();
    auto s = newSequence();
    seq = s;
    auto all = [&](SceneObject* area) {
        if (!area) return;
        for (const auto& child : area->children())
            s->insert(0.0, tw.scale(*child, target, kHideShow));
    };
    all(topBar);
    all(questionBar);
    if (buttonArea) {
        for (const auto& child : buttonArea->children()) {
            // Buttons do not take the target itself: for any value but 0 they go to their own
            // shown scale of 0.75.
            float to = 0.f;
            // The ask-a-friend button stays hidden until its own rule shows it.
            if (target != 0.f && child->name().find("friend") == std::string::npos)
                to = kButtonAreaShown;
            s->insert(0.0, tw.scale(*child, to, kHideShow));
        }
    }
    all(paletArea);
    if (level) {
        all(level->currentAnswerArea);
        all(level->currentPalet);
    }
    return s;
}

// Copies the picture for a zero-based house index into the current container and places it at the
// given object's position. Returns null when something needed is missing, which both callers
// handle.
SceneObject* AnimationManager::makeHanePicture(int index, SceneObject* at) {
    LevelManager* level = levelManager();
    if (!level || !level->currentHaneImgContainer) {
        Log::error("AnimationManager: no place for the house picture");
        return nullptr;
    }
    // Indices from kHouseCount on belong to the second list, which starts again at 0: index
    // kHouseCount is its first entry.
    const std::vector<SceneObject*>& list =
        index < LevelManager::kHouseCount ? level->haneList : level->haneList2;
    const int inList =
        index < LevelManager::kHouseCount ? index : index - LevelManager::kHouseCount;
    // The range is tested before the entry is read; a negative index would turn into a huge one in
    // the cast. The message below counts houses from 1.
    if (index < 0 || inList >= static_cast<int>(list.size()) ||
        !list[static_cast<size_t>(inList)]) {
        Log::error("AnimationManager: no picture for house " + std::to_string(index + 1));
        return nullptr;
    }
    SceneObject* picture =
        scene().instantiate(*list[static_cast<size_t>(inList)], level->currentHaneImgContainer);
    if (!picture) return nullptr;
    picture->setActive(true);
    if (at) picture->setWorldPosition(at->worldPosition());
    return picture;
}

// Moves the old picture out and the new one in together. Both the picture and the level manager
// must exist, as they are used without a check.
SequencePtr AnimationManager::slideHanePictures(SceneObject* picture, SceneObject* oldTo,
                                                double moveSeconds, double pause) {
    TweenManager& tw = engine().tweens();
    LevelManager* level = levelManager();
    auto s = newSequence();
    SceneObject* old = level->currentHaneImg;
    std::shared_ptr<LifeToken> oldLife = old ? old->lifeToken() : nullptr;
    if (old && oldTo) s->insert(0.0, tw.moveWorld(*old, *oldTo, moveSeconds));
    if (level->haneImgCurrentPos)
        s->insert(0.0, tw.moveWorld(*picture, *level->haneImgCurrentPos, moveSeconds));
    // The new picture becomes the current one as soon as the slide is set up, so a later call
    // takes it as the old one. The old object is held by the callback until it is destroyed.
    level->currentHaneImg = picture;
    s->insertCallback(moveSeconds + pause, [old, oldLife] {
        if (alive(oldLife)) old->destroy();
    });
    return s;
}

void AnimationManager::startupHaneSetter() {
    PermData* state = permData();
    LevelManager* level = levelManager();
    if (!state || !level) {
        Log::error("AnimationManager: no game state for the house picture");
        return;
    }
    // Level numbers count from 1 here: at level 3 this takes index 2, while nextHaneAction takes
    // index 3, the house after it.
    SceneObject* picture = makeHanePicture(state->currentLevelNo - 1, level->haneImgNewPos);
    if (!picture) return;
    slideHanePictures(picture, level->haneImgOldPos, kStartupHaneMove, kHanePause);
}

void AnimationManager::nextHaneAction(std::function<void()> then) {
    PermData* state = permData();
    LevelManager* level = levelManager();
    SceneObject* picture =
        state && level ? makeHanePicture(state->currentLevelNo, level->haneImgNew) : nullptr;
    if (!picture) {
        // The house still changes, only without its picture sliding in.
        Log::warn("AnimationManager: the house changes without its picture");
        auto s = newSequence();
        // Waits for the slide and the pause, 4 seconds together, so that the action comes as late
        // as it would with a picture.
        s->appendInterval(kNextHaneMove + kHanePause);
        s->appendCallback([then] {
            if (then) then();
        });
        return;
    }
    auto s = slideHanePictures(picture, level->haneImgOld, kNextHaneMove, kHanePause);
    s->appendCallback([then] {
        if (then) then();
    });
}

namespace {
// Each round takes two steps of 0.1 seconds and ends at scale 1, so 2 rounds last 0.4 seconds and
// 7 last 1.4.
void pops(TweenManager& tw, Sequence& s, SceneObject& o, float max, int times) {
    for (int i = 0; i < times; ++i) {
        s.append(tw.scale(o, max, kPopStep));
        s.append(tw.scale(o, 1.f, kPopStep));
    }
}
}  // namespace

void AnimationManager::zoomShakeAnim(SceneObject* target, float max) {
    if (!target) return;
    auto s = engine().tweens().sequence();
    // Tied to the target and not to this manager, because the tweens touch nothing else.
    s->linkTo(*target);
    pops(engine().tweens(), *s, *target, max, 2);
}

void AnimationManager::zoomShakeLongAnim(SceneObject* target, float max) {
    if (!target) return;
    auto s = engine().tweens().sequence();
    s->linkTo(*target);
    pops(engine().tweens(), *s, *target, max, 7);
}

void AnimationManager::appearFromZero(SceneObject* target) {
    appearFromZeroWithVal(target, 1.f);
}

void AnimationManager::appearFromZeroWithVal(SceneObject* target, float size) {
    // Gives the end scale alone, so the target must already be at zero to grow from nothing.
    if (target) engine().tweens().scale(*target, size, kHideShow);
}

void AnimationManager::infiniteZoomingAnim(SceneObject* target, float max, float duration) {
    if (!target) return;
    TweenManager& tw = engine().tweens();
    auto s = tw.sequence();
    s->linkTo(*target);
    s->append(tw.scale(*target, max, duration));
    s->append(tw.scale(*target, 1.f, duration));
    // A loop count of -1 repeats without end. Each round closes at scale 1, so from the second on
    // they join without a jump.
    s->setLoops(-1);
}

void AnimationManager::gameGiftAnim(SceneObject* target) {
    if (!target) return;
    TweenManager& tw = engine().tweens();
    // Placed before it is activated, so it does not appear at its old position first. From here it
    // grows in 0.1 seconds and then takes 2 seconds to reach giftFromPos, if there is one.
    if (giftStartPos) target->setWorldPosition(giftStartPos->worldPosition());
    target->setActive(true);
    auto s = tw.sequence();
    s->linkTo(*target);
    s->append(tw.scale(*target, 1.f, 0.1));
    if (giftFromPos) s->append(tw.moveWorld(*target, *giftFromPos, 2.0));
}

void AnimationManager::fillSlider(Slider* slider, float seconds) {
    if (!slider) return;
    // Runs from the present value to 1, a slider value and not a fraction of its range. Each step
    // goes through setValue, so listeners follow the filling.
    auto t = engine().tweens().value(slider->value(), 1.f, seconds,
                                     [slider](float v) { slider->setValue(v); });
    // The callback holds a plain pointer to the slider, so the tween must not outlive the slider's
    // object.
    t->linkTo(slider->object());
}

}  // namespace qm
