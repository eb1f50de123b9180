/*
 * Runs the worth of the current question and the player's score. refreshAndStartlevelPointTimer
 * fills the worth up, and tick lowers it through a chain of one-shot timers while the game is in
 * its gaming state. gainScore ends that chain and moves what is left into the saved score with a
 * second, repeating timer, then calls updateScore, which decides whether the score is also sent
 * on. Both timers change levelPoint, so the first must be stopped before the second starts.
 */
#include "ranks/score_manager.hpp"

#include <exception>
#include <memory>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/global_manager.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/rank_manager.hpp"

namespace qm {

namespace {

// Null before the global manager exists or when it has no PermData, so callers check the result
// before they use it.
PermData* perm() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

}  // namespace

void ScoreManager::readFields(FieldReader& f) {
    f.field("levelPointStartVal", levelPointStartVal);
    f.field("levelPointReduceVal", levelPointReduceVal);
    f.ref("levelPointProgressBarSlider", levelPointProgressBarSlider, true);
    f.ref("scoreText", scoreText, true);
    f.ref("scoreTextMain", scoreTextMain, true);
    f.ref("starAnimContainer", starAnimContainer, true);
    f.ref("starStartPoint", starStartPoint, true);
    f.ref("starEndPoint", starEndPoint, true);
    f.ref("scoreStar", scoreStar, true);
}

// Both timers hold callbacks that use this object, so they are stopped before it goes away.
void ScoreManager::onDestroy() {
    levelPointCrt.stop();
    countUp_.stop();
}

void ScoreManager::refreshAndStartlevelPointTimer() {
    try {
        // Without this stop a chain left from the question before would run beside the new one and
        // the worth would fall twice as fast.
        stoplevelPointTimer();
        levelPoint = levelPointStartVal;
        if (levelPointProgressBarSlider) levelPointProgressBarSlider->setValue(1.f);
        tick();
    } catch (const std::exception& e) {
        Log::debug(std::string("***ER: ") + e.what());
    }
}

// Arms one timer whose callback calls tick again. The chain ends by itself once the worth is
// negative or the game has left the gaming state; after that it takes
// refreshAndStartlevelPointTimer to start it again.
void ScoreManager::tick() {
    GlobalManager* gm = GlobalManager::instance;
    if (levelPoint < 0 || !gm || gm->state() != GlobalManager::STATE_GAMING) return;
    levelPointCrt = engine().scheduler().after(
        kReduceSeconds,
        [this] {
            // A worth of exactly 0 is left alone: the bar rests at empty while the timer goes on.
            // From 100 in steps of 10 that is reached after ten rounds.
            if (levelPoint != 0) {
                levelPoint -= levelPointReduceVal;
                applyLevelPointSlider();
            }
            tick();
        },
        this, TimeBase::Real);
}

void ScoreManager::stoplevelPointTimer() {
    levelPointCrt.stop();
}

void ScoreManager::gainScore() {
    stoplevelPointTimer();
    // The worth moves into the score one step at a time; a worth of 0 or less gains nothing.
    const int gained = levelPoint;
    // Shared, because the timer's callback has to keep its running total from one call to the
    // next.
    auto sum = std::make_shared<int>(0);
    // Comes before the early return, so a count-up still running from an earlier answer ends in
    // either case.
    countUp_.stop();
    // A reduce value of 0 would also make the division for the star's step fail and the sum never
    // grow.
    if (gained <= 0 || levelPointReduceVal <= 0) {
        updateScore(false);
        return;
    }
    countUp_ = engine().scheduler().every(
        kStepSeconds,
        [this, sum, gained] {
            if (*sum < gained) {
                reduceLevelPoint();
                addScore(levelPointReduceVal);
                // Uses the sum before it grows: with steps of 10 the stars get 0, 1, 2 and so on.
                // A worth of 70 gives seven steps.
                flyStar(*sum / levelPointReduceVal);
                *sum += levelPointReduceVal;
            }
            if (*sum >= gained) {
                countUp_.stop();
                updateScore(false);
            }
        },
        this);
}

void ScoreManager::flyStar(int step) {
    // The points are already in the score; the star only shows them on their way.
    if (!scoreStar || !starStartPoint || !starEndPoint) return;
    if (!starStartPoint->activeInHierarchy()) return;
    logFailure(Log::Level::Debug, "Star err: ", [&] {
        SceneObject* star = scene().instantiate(*scoreStar, starStartPoint->parent());
        if (!star) return;
        // The stars leave from across the answer, left, middle and right in turn.
        const float spread = static_cast<float>(step % 3 - 1) * 40.f;
        // Steps 0, 1 and 2 start 40 to the left, at the middle and 40 to the right; step 3 is left
        // again.
        star->setWorldPosition(starStartPoint->worldPosition() + Vec2{spread, 0.f});
        star->setScale(0.4f);
        star->setActive(true);
        TweenManager& tw = engine().tweens();
        auto s = tw.sequence();
        s->linkTo(*star);
        s->append(tw.scale(*star, 1.f, 0.1));
        s->append(tw.moveWorld(*star, *starEndPoint, kStarFlightSeconds));
        s->join(tw.scale(*star, 0.6f, kStarFlightSeconds));
        s->onComplete([star] { star->destroy(); });
    });
}

void ScoreManager::reduceLevelPoint() {
    levelPoint -= levelPointReduceVal;
}

void ScoreManager::addScore(int points) {
    PermData* pd = perm();
    if (!pd) return;
    pd->setAndSaveScore(pd->score + points);
    refreshScoreText();
}

void ScoreManager::updateScore(bool noControl) {
    PermData* pd = perm();
    // With count starting at 0, the calls numbered 1, 4 and 7 pass without noControl. A forced
    // call moves count on as well.
    if (pd && (noControl || count % 3 == 0)) {
        pd->setAndSaveScore(pd->score);
        refreshScoreText();
        try {
            GlobalManager* gm = GlobalManager::instance;
            if (gm) gm->get<RankManager>().saveHiScore(pd->score);
        } catch (const std::exception& e) {
            Log::debug(std::string("Err ") + e.what());
        }
    }
    ++count;
}

void ScoreManager::refreshScoreText() {
    PermData* pd = perm();
    if (!pd) return;
    const std::string text = GlobalManager::numberFormatter(pd->score);
    try {
        if (scoreText) scoreText->setText(text);
        if (scoreTextMain) scoreTextMain->setText(text);
    } catch (const std::exception&) {
        Log::debug("Score text couldnt be set");
    }
}

// Replaces the saved score with the value, where addScore adds to it.
void ScoreManager::updateLocalScore(int value) {
    try {
        if (PermData* pd = perm()) pd->setAndSaveScore(value);
        refreshScoreText();
    } catch (const std::exception& e) {
        Log::debug(std::string("Err ") + e.what());
    }
}

void ScoreManager::checkCountdownArea(int /*val*/) {
    if (starAnimContainer) starAnimContainer->setActive(false);
}

float ScoreManager::getSliderVal() const {
    if (levelPointStartVal == 0) return 0.f;
    // Whole-number percent first, then a fraction: 70 of 100 gives 0.7, and 1 of 3 gives 33 and so
    // 0.33.
    return static_cast<float>(levelPoint * 100 / levelPointStartVal) / 100.f;
}

void ScoreManager::applyLevelPointSlider() {
    try {
        if (levelPointProgressBarSlider) levelPointProgressBarSlider->setValue(getSliderVal());
    } catch (const std::exception&) {
        Log::debug("Hata: calculateProgressBar");
    }
}

}  // namespace qm
