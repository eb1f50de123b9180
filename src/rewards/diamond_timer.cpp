/*
 * Runs the diamond box as a loop of two one-second timers: startProcess hides the box and counts
 * appearTime down, appear shows it and counts countdownTime down, and disappearAction shrinks it
 * and calls startProcess again. The appeared flag tells which half of the loop is running and
 * keeps a box from being sent away twice. Payment sits beside the loop: earnAndDisappear checks
 * the game time since the last payment, pays, then sends the box off.
 */
#include "rewards/diamond_timer.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"

namespace qm {

void DiamondTimer::readFields(FieldReader& f) {
    f.ref("theArea", theArea, true);
    f.ref("risingAmount", risingAmount, true);
}

void DiamondTimer::start() {
    generateTime_ = engine().scheduler().now();
    if (!theArea) return;
    if (SceneObject* c = theArea->findPath("countdown")) countDownText = c->getComponent<Label>();
    if (SceneObject* k = theArea->findPath("container/Image/val/constant"))
        constantText = k->getComponent<Label>();
}

std::string DiamondTimer::countdownText(int seconds) {
    // Negative input counts as zero: -3 gives "00:00", 9 gives "00:09" and 10 gives "00:10".
    if (seconds < 0) seconds = 0;
    return std::string(seconds <= 9 ? "00:0" : "00:") + std::to_string(seconds);
}

void DiamondTimer::stopCountdowns() {
    processAppearCR.stop();
    processCountDownCR.stop();
}

void DiamondTimer::startProcess() {
    // Both timers of an earlier cycle end here, so repeated calls cannot leave two counts running
    // on the same fields.
    stopCountdowns();
    if (!theArea) return;
    if (RemoteDataManager::getData(RemoteDataManager::sceneKey("dmnd_countdown_on")) <= 0) return;
    try {
        theArea->setActive(false);
        theArea->setScale(0.f);
        appeared = false;
        appearTime = RemoteDataManager::getData("dmnd_appear_time");
        countdownTime = RemoteDataManager::getData("dmnd_countdown_time");
        processAppearCR = engine().scheduler().everySecond(
            [this] {
                // The box comes on the tick that brings the count to zero or below: 3 takes three
                // ticks, and a remote value of 0 takes one.
                appearTime -= 1;
                if (appearTime > 0) return;
                processAppearCR.stop();
                appear();
            },
            this);
        if (constantText)
            constantText->setText("x" +
                                  std::to_string(RemoteDataManager::getData("dmnd_x_constant")));
    } catch (const std::exception& e) {
        Log::debug(std::string("DiamondTimer: ") + e.what());
    }
}

void DiamondTimer::appear() {
    theArea->setActive(true);
    theArea->setScale(0.f);
    appeared = true;
    engine().tweens().scale(*theArea, 1.f, 0.3);
    processCountDownCR.stop();
    // Written before the timer is set up, so the box opens with the full count instead of the
    // previous cycle's last text.
    showSecondsLeft();
    processCountDownCR = engine().scheduler().everySecond(
        [this] {
            countdownTime -= 1;
            showSecondsLeft();
            if (countdownTime <= 0) disappearAction();
        },
        this);
}

void DiamondTimer::showSecondsLeft() {
    if (countDownText) countDownText->setText(countdownText(static_cast<int>(countdownTime)));
}

void DiamondTimer::nextLevelAction() {
    // disappearAction stops both timers before it looks at appeared, so without this test a box
    // still waiting would lose its wait with nothing to restart it.
    if (appeared) disappearAction();
}

void DiamondTimer::disappearAction() {
    stopCountdowns();
    if (!theArea || !appeared) return;
    // Cleared before the shrink, so a second call during those 0.3 s returns above and cannot
    // start another one.
    appeared = false;
    auto shrink = engine().tweens().scale(*theArea, 0.f, 0.3);
    shrink->onComplete([this] {
        theArea->setActive(false);
        startProcess();
    });
}

int DiamondTimer::getDiamondAmount() const {
    return RemoteDataManager::getData("dmnd_reward_amount");
}

void DiamondTimer::earnAndDisappear() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->playCoinSound();
    const int amount = getDiamondAmount();
    const double now = engine().scheduler().now();
    // Two completions reported together must not pay twice.
    if (now - generateTime_ >= 1.0) {
        if (gm) gm->get<DiamondManager>().increaseDiamond(amount);
        generateTime_ = now;
        if (gm && gm->diamondEffect) gm->diamondEffect->setActive(true);
    } else {
        Log::debug("DiamondTimer: a second payment within a second is dropped");
    }
    // Read first, because disappearAction clears appeared.
    const bool wasShown = appeared;
    disappearAction();
    if (!wasShown || !risingAmount || !theArea) return;
    try {
        // The copy goes under the box's parent, so it does not shrink or switch off together with
        // the box.
        SceneObject* rising = scene().instantiate(*risingAmount, theArea->parent());
        if (!rising) return;
        rising->setActive(true);
        rising->setScale(1.f);
        Vec2 at = theArea->worldPosition();
        at.x -= 20.f;  // a little to the left of the box
        rising->setWorldPosition(at);
        if (SceneObject* first = rising->child(0); first && first->child(0))
            if (auto* l = first->child(0)->getComponent<Label>())
                l->setText(std::to_string(amount));
        auto up = engine().tweens().move(*rising, rising->position() + Vec2{0, -80}, 1.0);
        up->onComplete([rising] { rising->destroy(); });
    } catch (...) {
    }
}

}  // namespace qm
