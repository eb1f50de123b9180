#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tween/sequence.hpp"

namespace qm {

class SceneObject;
struct LifeToken;
class Slider;
class LevelManager;
class PermData;

// Every tweened movement of the play screen: letters flying into the answer boxes, pops,
// shuffle swaps, the wrong-word shake, the play screen shrinking and growing around panels,
// the house pictures sliding, and small pulses. Some animations end by calling back into the
// play flow; those calls are the only places where an animation drives the game.
class AnimationManager : public Component {
  public:
    const char* typeName() const override { return "AnimationManager"; }
    void readFields(FieldReader& f) override;

    SequencePtr seq;
    SceneObject* giftFromPos = nullptr;
    SceneObject* giftStartPos = nullptr;
    SceneObject* topBar = nullptr;
    SceneObject* questionBar = nullptr;
    SceneObject* buttonArea = nullptr;
    SceneObject* paletArea = nullptr;
    SceneObject* answerArea = nullptr;
    SceneObject* haneFinishArea = nullptr;
    SceneObject* haneFinishArea2 = nullptr;
    SceneObject* haneFinishArea3 = nullptr;
    int tempPage = 1;

    // Where the animations hand back to the play flow. Empty means the game's own operations
    // (GlobalManager::nextLevel, LetterControl::resetSelectedStringSafe); a test puts its own here.
    std::function<void()> nextLevelAction;
    std::function<void(int)> resetSelectedAction;

    // The flying letters (children of the letters' row, one per answer letter, in order) go to
    // the boxes of the current answer row; GlobalManager::nextLevel runs 1.5 s after the last.
    void letterMoveAnimation(const std::vector<SceneObject*>& letters);
    // The wrong-word shake; then LetterControl::resetSelectedStringSafe(id).
    void shakeObjectSafe(SceneObject* object, int id);
    // Pair k of palette letters swaps places starting at 0.1·k s; shuffleAllowed comes back after.
    // A shuffle still moving is first finished, so every letter ends on a place of its own.
    void shuffleAnimation(const std::vector<std::pair<SceneObject*, SceneObject*>>& pairs);
    // Puts the letters of a running shuffle on their places at once.
    void finishShuffle();
    // Lands the flying letters at once and runs what follows the flight (the play flow's
    // nextLevel) now. False when no flight was under way.
    bool finishLetterFlight();
    void showPaletLetters();
    void showAnswerBoxes();
    // Target 0 hides (hideAll), a non-zero target shows (showAll); returns the sequence so the
    // caller can continue when it ends.
    SequencePtr hideshowall(float target);
    SequencePtr hideAll() { return hideshowall(0.f); }
    SequencePtr showAll() { return hideshowall(1.f); }
    void startupHaneSetter();
    // The house change; `then` runs when it ends (4 s in all).
    void nextHaneAction(std::function<void()> then);
    void zoomShakeAnim(SceneObject* object, float max);
    void zoomShakeLongAnim(SceneObject* object, float max);
    void appearFromZero(SceneObject* object);
    void appearFromZeroWithVal(SceneObject* object, float size);
    void infiniteZoomingAnim(SceneObject* object, float max, float duration);
    void gameGiftAnim(SceneObject* object);
    // The slider's value runs from where it is to 1 in the given time.
    void fillSlider(Slider* slider, float seconds);

  private:
    LevelManager* levelManager() const;
    PermData* permData() const;
    // A sequence that dies with this manager, since its callbacks reach back into it.
    SequencePtr newSequence();
    // A copy of the picture of house index+1 under the picture container, standing at `at`.
    SceneObject* makeHanePicture(int index, SceneObject* at);
    // The shown picture slides to `oldTo`, `picture` to the current anchor and becomes the shown
    // one; the old one goes `pause` seconds after the moves.
    SequencePtr slideHanePictures(SceneObject* picture, SceneObject* oldTo, double moveSeconds,
                                  double pause);

    // Running shakes and where their objects rest.
    struct Shaking {
        SceneObject* object;
        std::weak_ptr<LifeToken> life;
        Vec2 home;
        std::weak_ptr<Sequence> sequence;
    };
    std::vector<Shaking> shakes_;
    std::weak_ptr<Sequence> flight_;
    std::weak_ptr<Sequence> shuffle_;
};

}  // namespace qm
