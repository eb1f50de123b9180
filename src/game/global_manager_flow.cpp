// What follows a right answer: the next question, the set panel, the end of a house and of the
// game, the question timer and its notices, and the palette shuffle.
#include <algorithm>
#include <exception>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/saturating.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/animation_manager.hpp"
#include "game/global_manager.hpp"

#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_rules.hpp"
#include "net/game_data_network.hpp"
#include "persistence/perm_data.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/event_controller.hpp"

namespace qm {

namespace {

// Runs `then` when the sequence ends, or at once when there is no sequence to wait for.
void whenDone(const SequencePtr& seq, std::function<void()> then) {
    // A sequence here means the step must wait for its animation; a null one means nothing is
    // running, so the follow-up may not be skipped and runs before whenDone returns. Callers must
    // therefore have their own state ready before calling.
    if (seq) {
        seq->onComplete(std::move(then));
    } else {
        then();
    }
}

// The houses of the content, by number.
const std::vector<Question>* houseList(const QuestionBase& store, int house) {
    // Houses up to kLastFirstFileHouse live in `data`, later ones in `data2`. The result points
    // into the store's own map, so it must not be kept past a change of the content; nullptr means
    // the number is absent, which differs from a house present with an empty list.
    const HouseMap& map = house <= QuestionBase::kLastFirstFileHouse ? store.data : store.data2;
    auto it = map.find(house);
    return it == map.end() ? nullptr : &it->second;
}

// The maps are ordered by house number, so the last key of each is its highest. Empty content
// gives 0, which makes the loop in nextPlayableHouse run zero times.
int lastHouseNumber(const QuestionBase& store) {
    int last = 0;
    if (!store.data.empty()) last = std::max(last, store.data.rbegin()->first);
    if (!store.data2.empty()) last = std::max(last, store.data2.rbegin()->first);
    return last;
}

}  // namespace

// The names are looked up as strings, so renaming a method here must leave its string alone or the
// buttons bound to it lose their handler. The lambdas hold `this`, so they must not be called
// after the controller is gone.
void GlobalManager::registerFlowHandlers(HandlerRegistry& h) {
    h.add(*this, "nextLevel", [this] { nextLevel(); });
    h.add(*this, "endSetCounterClose", [this] { endSetCounterClose(); });
    h.add(*this, "haneFinish2", [this] { haneFinish2(); });
    h.add(*this, "goPrevHane", [this] { goPrevHane(); });
    h.add(*this, "backToMainFromFinishGame", [this] { backToMainFromFinishGame(); });
    h.add(*this, "showAskFriendInfoBox", [this] { showAskFriendInfoBox(); });
    h.add(*this, "shuffle", [this] { shuffle(); });
}

// ---------------------------------------------------------------------------------------------
// Small helpers

void GlobalManager::show(SceneObject* o, bool on) {
    // Accepting nullptr lets the flow run in scenes that lack an optional panel; callers rely on
    // this and pass fields unchecked.
    if (o) o->setActive(on);
}

void GlobalManager::setChildLabel(SceneObject* parent, const char* child, const std::string& text) {
    // A missing parent is ignored silently, while a parent without the named label is logged and
    // its text dropped, so a panel still opens without its caption.
    if (!parent) return;
    SceneObject* o = parent->findChild(child);
    Label* label = o ? o->getComponent<Label>() : nullptr;
    if (label) {
        label->setText(text);
    } else {
        Log::warn(std::string("panel ") + parent->name() + " has no label " + child);
    }
}

void GlobalManager::stopSound(AudioSource* source) {
    if (source && source->isPlaying()) source->stop();
}

bool GlobalManager::randomMode() const {
    // In this mode goNext leaves house, index and number where they are, and nextLevel skips the
    // end-of-house checks.
    return get<PermData>().gameFinished == 1;
}

// Questions after the one on screen; 0 (logged) when the house is not in the content, so the
// flow treats a broken house as finished and moves on instead of stalling.
int GlobalManager::questionLeftNow() const {
    // Stays 0 if the lookup fails inside logFailure, which is what makes nextLevel take the
    // end-of-house path.
    int left = 0;
    logFailure("the questions left cannot be counted: ", [&] {
        left = get<QuestionBase>().getQuestionLeft(get<PermData>().currentLevelNo,
                                                   get<PermData>().currentQuestionIndex);
    });
    return left;
}

// Searches upwards from the house after the given one. With house 5 missing and house 6 empty, a
// call with 4 logs both and returns 7 if that has questions. A call with the last house returns 0,
// which callers read as the end of the game.
int GlobalManager::nextPlayableHouse(int house) const {
    const int last = lastHouseNumber(get<QuestionBase>());
    for (int n = house + 1; n <= last; ++n) {
        const std::vector<Question>* list = houseList(get<QuestionBase>(), n);
        if (list && !list->empty()) return n;
        Log::error("house " + std::to_string(n) +
                   (list ? " has no questions" : " is missing from the content") +
                   "; it is skipped");
    }
    return 0;
}

int GlobalManager::prevPlayableHouse(int house) const {
    // House numbers start at 1, so 0 is free to mean that nothing playable comes before.
    for (int n = house - 1; n >= 1; --n) {
        const std::vector<Question>* list = houseList(get<QuestionBase>(), n);
        if (list && !list->empty()) return n;
        Log::error("house " + std::to_string(n) +
                   (list ? " has no questions" : " is missing from the content") +
                   "; it is skipped");
    }
    return 0;
}

SceneObject* GlobalManager::haneArea(int which) const {
    SceneObject* field = nullptr;
    const char* name = "haneFinishArea";
    // A field set on the animation manager wins; the search by name is the fallback. The result
    // can still be nullptr, which show accepts but setChildLabel callers check first. Callers pass
    // 1 for the finished house and 2 or 3 for the next one.
    field = which == 1   ? get<AnimationManager>().haneFinishArea
            : which == 2 ? get<AnimationManager>().haneFinishArea2
                         : get<AnimationManager>().haneFinishArea3;
    if (which == 2) name = "haneFinishArea2";
    if (which == 3) name = "haneFinishArea3";
    return field ? field : scene().findByName(name);
}

SceneObject* GlobalManager::findAskFriendButton() {
    // The path is searched until it succeeds once, then the field serves as a cache. A failed
    // search is not remembered, so a later call tries again.
    if (!askFriendButton && gameAreaCanvas)
        askFriendButton = gameAreaCanvas->findPath("gamebuttons/askfriendbutton");
    return askFriendButton;
}

void GlobalManager::logQuestionEvent() {
    logFailure(Log::Level::Debug, "***FirebaseLog err: ", [&] {
        std::string code = language_rules::storedCode(engine());
        // An empty language code becomes NO, so question 12 is then logged as level_NO_12. A
        // failure in here is logged at debug level and does not hold up the move to the next
        // question.
        if (code.empty()) code = "NO";
        logEvent("level_" + code + "_" + std::to_string(get<PermData>().currentQuestionNo));
    });
}

void GlobalManager::requestCloudSave() {
    // Counted before the account check, so cloudSaveRequests tells how often the flow asked and
    // not how often data was sent.
    ++cloudSaveRequests_;
    // Only a device with an account sends its progress.
    if (!get<PermData>().email || !get<PermData>().password) return;
    if (GameDataNetwork* net = GameDataNetwork::find(scene()))
        net->updateServer(*get<PermData>().email, *get<PermData>().password);
}

// ---------------------------------------------------------------------------------------------
// After a right answer

void GlobalManager::nextLevel() {
    // Runs while the stored index still points at the question just answered, hence the argument
    // 1; the house changes pass 0 after they have set the index themselves.
    calculateProgressBar(1);
    show(progressBarEffect, false);
    flashQuestionNumber();
    Log::debug("NEXT LEVEL");

    // Counts right answers in all modes since the controller was created, so saves are asked for
    // at answers 3, 6, 9 and so on.
    ++remoteSaveCounter_;
    if (remoteSaveCounter_ % 3 == 0) requestCloudSave();

    get<AnimationManager>().showAll();
    // Touches are allowed again before the branches below, because several of them return early
    // and would otherwise leave the player locked out.
    actionAllowed_ = true;
    if (get<LetterControl>().selectedArea) {
        if (auto* layout = get<LetterControl>().selectedArea->getComponent<LayoutGroup>())
            layout->setEnabled(true);
    }

    // Taken before goNext advances the index, so 0 means the question just answered was the last
    // of its house.
    const int left = questionLeftNow();
    Log::debug("QLEFT:" + std::to_string(left));

    if (dailyActive()) {
        Log::debug("*****BURDA");
        if (get<DailyPuzzleManager>().isDayFinish() || get<DailyPuzzleManager>().isSetFinish()) {
            dailyPuzzleSetFinished();
            return;
        }
    } else {
        // Must come before the check below: while the player leaves, the house has to change
        // without haneFinish opening a panel that would show over the menu.
        if (!randomMode() && left <= 0 && leavingPlay_) {
            quietHouseChange();
            return;
        }
        if (!randomMode() && left <= 0) {
            show(shuffleButton, false);
            resetTimer();
            haneFinish();
            return;
        }
        // Tested on the index before it advances. With setInterval_ at 2 the set panel comes after
        // the questions at index 2, 4, 6 and so on; index 0 is excluded because 0 % 2 is also 0. A
        // finished house was handled above, so the two panels never compete.
        if (!leavingPlay_ && get<PermData>().currentQuestionIndex != 0 && setInterval_ > 0 &&
            get<PermData>().currentQuestionIndex % setInterval_ == 0) {
            setAction();
            return;
        }
    }
    get<AdmostManager>().requestInterstitialWithCheck();
    get<AdmostManager>().showInterstitialWithCheck();
    goNext();
}

void GlobalManager::flashQuestionNumber() {
    if (randomMode()) return;
    // One handle serves both stages, so stopping it cancels whichever is pending. Without this,
    // the end of an earlier flash would hide the new number too soon.
    levelFlash_.stop();
    Label* caption = get<LevelManager>().haneText;
    // Two chained steps: the first swaps the house caption for the question number, the second
    // swaps them back two seconds later. The inner call overwrites levelFlash_ so the later stage
    // can be cancelled too.
    levelFlash_ = WaitAndDo(0.f, [this, caption] {
        Log::debug("WAIT AND RUN SHOW LEVEL ACTION!");
        if (caption) caption->object().setActive(false);
        if (levelInfo) levelInfo->object().setActive(true);
        levelFlash_ = WaitAndDo(2.f, [this, caption] {
            if (caption) caption->object().setActive(true);
            if (levelInfo) levelInfo->object().setActive(false);
        });
    });
}

void GlobalManager::goNext() {
    show(gameGiftArea, true);
    get<AdmostManager>().showBanner();
    get<GiftManager>().nextQuestionAction();
    stopSound(clapsSound);

    // Each mode advances differently: the daily manager moves its own position, normal play moves
    // number and index together, and random mode moves neither and just has a new question set up
    // below.
    if (dailyActive()) {
        get<DailyPuzzleManager>().nextQuestion();
        setLevelText();
    } else if (!randomMode()) {
        // The number runs on through the whole game, while the index counts within a house and
        // restarts at 0 with each new one. Saturating addition stops at the integer limit instead
        // of overflowing.
        get<PermData>().currentQuestionNo = addSaturating(get<PermData>().currentQuestionNo, 1);
        get<PermData>().currentQuestionIndex =
            addSaturating(get<PermData>().currentQuestionIndex, 1);
        logQuestionEvent();
        get<EventController>().trackLevel(get<PermData>().currentQuestionNo);
        setLevelText();
        if (!leavingPlay_) rateUsPopup();
    }
    showNextQuestion();
    // Saved last, so that what is stored is the position already advanced above.
    get<PermData>().savePermData();
}

void GlobalManager::showNextQuestion() {
    // The question has to be set up before its answer boxes and letters are animated in. openHouse
    // does the same without the palette letters.
    initLevel();
    get<LevelManager>().setAnswerBoxAreaDefault();
    get<AnimationManager>().showAnswerBoxes();
    get<AnimationManager>().showPaletLetters();
}

void GlobalManager::rateUsPopup() {
    logFailure(Log::Level::Debug, "rateUsPopup: ", [&] {
        Log::debug("sessionStart " + std::to_string(get<PermData>().sessionStart));
        // goNext has already advanced the number, so the remote values are compared with the
        // question about to be shown, not the one just answered.
        const int no = get<PermData>().currentQuestionNo;
        const bool due = no == RemoteDataManager::getData("RateScreenShowLevelAndroid1") ||
                         no == RemoteDataManager::getData("RateScreenShowLevelAndroid2") ||
                         no == RemoteDataManager::getData("RateScreenShowLevelAndroid3");
        if (!due || get<PermData>().rateUsClicked) return;
        SceneObject* panel = scene().findByName("rateUsPanel");
        if (!panel) {
            Log::debug("rateUsPopup: the scene has no rate-us panel");
            return;
        }
        panel->setActive(true);
    });
}

// ---------------------------------------------------------------------------------------------
// The set panel after every tenth question

void GlobalManager::setAction() {
    logEvent("endset_congr");
    playSound(clapsSound);

    const int k = endOfSetHeads ? static_cast<int>(endOfSetHeads->childCount()) : 0;
    if (k > 0) {
        // Every picture once, in random order, before any repeats.
        if (headList_.empty()) {
            // headList_ holds the pictures still to be shown. It is refilled with 0..k-1 and
            // shuffled by swapping each position with a random one from itself to the end. With
            // three pictures dealt as 2, 0, 1, three panels use them in that order and the fourth
            // panel deals anew.
            for (int i = 0; i < k; ++i) headList_.push_back(i);
            for (int i = 1; i < k; ++i)
                std::swap(headList_[static_cast<size_t>(i - 1)],
                          headList_[static_cast<size_t>(engine().randomInt(i - 1, k - 1))]);
        }
        const int shown = headList_.front();
        headList_.erase(headList_.begin());
        for (int i = 0; i < k; ++i)
            endOfSetHeads->child(static_cast<size_t>(i))->setActive(i == shown);
    }

    SceneObject* left = endOfSetPanel ? endOfSetPanel->findChild("questionleft") : nullptr;
    if (endOfSetPanel)
        setChildLabel(endOfSetPanel, "questionleft", std::to_string(questionLeftNow()));
    // After the game is finished there is no next house to count down to, so those lines are
    // hidden and the rank area takes over the height of the hidden count.
    if (randomMode() && endOfSetPanel) {
        show(left, false);
        show(endOfSetPanel->findChild("sonrakihaneye"), false);
        show(endOfSetPanel->findChild("sorukaldi"), false);
        if (setRankarea && left)
            setRankarea->setPosition({setRankarea->position().x, left->position().y});
    }

    show(endOfSetPanel, true);
    // A countdown left from an earlier panel would share setCountdownValue_ and close this one
    // early.
    setActionCountdown.stop();
    setCountdownValue_ = 3;
    setActionCountdown = engine().scheduler().everySecond(
        [this] {
            // From 3 the ticks give 2, 1, 0 and then -1, so the panel closes on the fourth tick
            // unless the player closes it first.
            if (--setCountdownValue_ < 0) endSetCounterClose();
        },
        this);
}

void GlobalManager::endSetCounterClose() {
    // A second close (button and countdown in one frame) must not skip a question.
    const bool open = (endOfSetPanel && endOfSetPanel->activeSelf()) || setActionCountdown.active();
    stopClap();
    // `open` has to be read before this stop, since an active countdown is one of its two signs
    // that the panel is still waiting to be closed.
    setActionCountdown.stop();
    if (!open) return;
    show(fireworksPanel, false);
    show(endOfSetPanel, false);
    show(diamondEarnPanel, false);
    goNext();
}

// ---------------------------------------------------------------------------------------------
// End of a house, of the game and of a daily set

void GlobalManager::haneFinish() {
    if (gameGiftArea && gameGiftArea->activeSelf()) gameGiftArea->setActive(false);
    get<AdmostManager>().hideBanner();
    playSound(haneEndSound);
    // The finished-house panel appears only once the play screen has been animated away. The flow
    // then waits there: the position does not move until haneFinish2 is called.
    SequencePtr seq = get<AnimationManager>().hideAll();
    whenDone(seq, [this] {
        show(haneArea(2), false);
        SceneObject* done = haneArea(1);
        if (done) setChildLabel(done, "hane", get<LevelManager>().getCurrentHaneText());
        show(done, true);
        show(fireworksPanel, true);
    });
}

void GlobalManager::haneFinish2() {
    // A second call during the transition would start another one and advance the position twice.
    if (haneChangeRunning_) return;
    const int house = get<PermData>().currentLevelNo;
    const int next = nextPlayableHouse(house);
    if (next > 0) {
        // Houses up to kHouseCount are announced on area 2, later ones on area 3.
        SceneObject* panel = haneArea(next <= LevelManager::kHouseCount ? 2 : 3);
        if (panel) setChildLabel(panel, "hane", get<LevelManager>().haneName(next));
        show(haneArea(1), false);
        show(panel, true);
        // Set before nextHaneAction starts, so that the callback clears it afterwards even if it
        // should run at once.
        haneChangeRunning_ = true;
        auto then = [this] {
            haneChangeRunning_ = false;
            for (int i = 1; i <= 3; ++i) show(haneArea(i), false);
            show(fireworksPanel, false);
            // goNextHane searches for the next house again. The position has not changed since, so
            // it finds the one just announced.
            goNextHane();
            // Undoes the hiding done by nextLevel when the house ended.
            show(shuffleButton, true);
        };
        get<AnimationManager>().nextHaneAction(then);
        return;
    }
    // The last house is done: from now on the store serves random questions.
    show(haneArea(1), false);
    playSound(clapsSoundLoop);
    show(fireworksPanel, true);
    show(finishPanel, true);
    get<PermData>().setGameFinished();
}

void GlobalManager::goNextHane() {
    const int next = nextPlayableHouse(get<PermData>().currentLevelNo);
    if (next <= 0) {
        Log::error("goNextHane: no house with questions follows house " +
                   std::to_string(get<PermData>().currentLevelNo) + "; the position stays");
        return;
    }
    get<GiftManager>().nextQuestionAction();
    get<AdmostManager>().showBanner();
    stopSound(haneEndSound);
    get<AnimationManager>().showAll();

    // openHouse takes no house argument and works from the stored position, so house, number and
    // index must all be set before it is called.
    get<PermData>().currentLevelNo = next;
    get<PermData>().currentQuestionNo = addSaturating(get<PermData>().currentQuestionNo, 1);
    get<PermData>().currentQuestionIndex = 0;
    openHouse();

    const std::string prefix = language_rules::scenePrefix(engine());
    logFailure(Log::Level::Debug, "***FirebaseLog err: ", [&] {
        logEvent("hane_" + prefix + "_" + std::to_string(next));
        logEvent("trg_hane_" + std::to_string(next));
    });
    logQuestionEvent();
    calculateProgressBar(0);
    show(progressBarEffect, false);

    // With `newmain` switched on remotely, reaching the house given by `newmainstart` leads to the
    // main menu instead of staying on the play screen.
    if (next == RemoteDataManager::getData("newmainstart") &&
        RemoteDataManager::getData("newmain") == 1)
        mainMenu();
}

void GlobalManager::settleAnswerFlow() {
    // Changes how nextLevel and goNext behave during the calls below: no set panel, no house
    // panels and no rate-us prompt. Because setAction cannot be reached meanwhile, the panel check
    // at the end only meets a panel that was already open.
    leavingPlay_ = true;
    logFailure("settleAnswerFlow: ", [&] {
        get<AnimationManager>().finishShuffle();
        // Its end runs nextLevel, which moves on quietly now.
        get<AnimationManager>().finishLetterFlight();
        // The set panel's countdown would move on behind the menu.
        if ((endOfSetPanel && endOfSetPanel->activeSelf()) || setActionCountdown.active())
            endSetCounterClose();
    });
    // Outside logFailure, so the flag is cleared even when a step above failed; left set, it would
    // suppress the panels for the next visit.
    leavingPlay_ = false;
}

// The house is done while the player leaves: into the next house without its panels, stored
// at once since no later answer of this visit will store it.
void GlobalManager::quietHouseChange() {
    // Makes the same move as goNextHane but leaves out banner, sound and animation. Without a
    // further house the game is marked finished and the position stays.
    const int next = nextPlayableHouse(get<PermData>().currentLevelNo);
    if (next <= 0) {
        get<PermData>().setGameFinished();
        return;
    }
    get<GiftManager>().nextQuestionAction();
    get<PermData>().currentLevelNo = next;
    get<PermData>().currentQuestionNo = addSaturating(get<PermData>().currentQuestionNo, 1);
    get<PermData>().currentQuestionIndex = 0;
    logFailure(Log::Level::Debug, "***FirebaseLog err: ", [&] {
        logEvent("hane_" + language_rules::scenePrefix(engine()) + "_" + std::to_string(next));
        logEvent("trg_hane_" + std::to_string(next));
    });
    logQuestionEvent();
    openHouse();
    calculateProgressBar(0);
    get<PermData>().savePermData();
}

void GlobalManager::openHouse() {
    // Shared by goNextHane and quietHouseChange, so anything added here also runs while the player
    // is leaving and must not open a panel.
    setLevelText();
    get<LevelManager>().setHaneText();
    initLevel();
    get<LevelManager>().setAnswerBoxAreaDefault();
    get<AnimationManager>().showAnswerBoxes();
}

void GlobalManager::goPrevHane() {
    get<GiftManager>().nextQuestionAction();
    get<AdmostManager>().showBanner();
    stopSound(haneEndSound);
    get<AnimationManager>().showAll();
    // In house 1, or when no earlier house has questions, the position stays and the code after
    // this block sets up the current question again.
    if (get<PermData>().currentLevelNo > 1) {
        const int prev = prevPlayableHouse(get<PermData>().currentLevelNo);
        if (prev > 0) {
            get<PermData>().currentLevelNo = prev;
            get<PermData>().currentQuestionIndex = 0;
            get<PermData>().currentQuestionNo =
                addSaturating(get<PermData>().currentQuestionNo, -1);
        } else {
            Log::error("goPrevHane: no house with questions comes before house " +
                       std::to_string(get<PermData>().currentLevelNo) + "; the position stays");
        }
    }
    get<LevelManager>().setHaneText();
    initLevel();
    get<LevelManager>().setAnswerBoxAreaDefault();
    get<AnimationManager>().showAnswerBoxes();
}

void GlobalManager::backToMainFromFinishGame() {
    // Both sounds may be running: haneFinish starts the house sound and haneFinish2 the looping
    // claps.
    stopSound(clapsSoundLoop);
    stopSound(haneEndSound);
    show(fireworksPanel, false);
    show(finishPanel, false);
    get<AnimationManager>().showAll();
    mainMenu();
    get<LevelManager>().setAnswerBoxAreaDefault();
    get<AnimationManager>().showAnswerBoxes();
}

void GlobalManager::dailyPuzzleSetFinished() {
    if (gameGiftArea && gameGiftArea->activeSelf()) gameGiftArea->setActive(false);
    get<AdmostManager>().hideBanner();
    playSound(clapsSound);
    // The finish area is filled and shown only after the play screen is gone, as in haneFinish.
    SequencePtr seq = get<AnimationManager>().hideAll();
    whenDone(seq, [this] {
        get<DailyPuzzleManager>().initFinishArea();
        show(get<DailyPuzzleManager>().setFinishedArea, true);
    });
}

void GlobalManager::diamondEarnAction(int amount) {
    playSound(clapsSound);
    show(fireworksPanel, true);
    if (diamondEarnPanel) setChildLabel(diamondEarnPanel, "diamondval", std::to_string(amount));
    show(diamondEarnPanel, true);
    // A second award while the panel is open restarts the full countdown with the new amount. The
    // value is kept apart from that of the set panel, so both countdowns can run at once.
    diamondEarnCountdown_.stop();
    diamondCountdownValue_ = 3;
    diamondEarnCountdown_ = engine().scheduler().everySecond(
        [this] {
            // Ticks to 2, 1 and 0 leave the panel open; the one to -1 stops the countdown and
            // clears up.
            if (--diamondCountdownValue_ >= 0) return;
            diamondEarnCountdown_.stop();
            stopClap();
            show(diamondEarnPanel, false);
            show(fireworksPanel, false);
        },
        this);
}

// ---------------------------------------------------------------------------------------------
// The question timer

void GlobalManager::resetTimer() {
    askFriendButtonShown_ = false;
    if (SceneObject* button = findAskFriendButton()) {
        // Scaled to nothing instead of deactivated, so that notice can grow it from zero.
        button->setScale(0.f);
    } else {
        Log::debug("askFriend Err");
    }
    // Counting starts at 1 with a period of 20, so the first notice comes when timeElapsed_
    // reaches 20, after 19 ticks. The timer is left stopped here and ticks again only after timer
    // is called.
    timeElapsed_ = 1;
    noticePeriod_ = 20;
    if (gameTimer_.active()) {
        gameTimer_.stop();
    } else {
        Log::debug("Timer is Off. Starting...");
    }
}

void GlobalManager::timer() {
    // Stopping first keeps a single timer running however often this is called. The elapsed time
    // is kept, so a fresh count needs resetTimer beforehand.
    gameTimer_.stop();
    gameTimer_ = engine().scheduler().everySecond(
        [this] {
            ++timeElapsed_;
            // noticePeriod_ is 0 until the first resetTimer, and a remainder by zero is undefined,
            // hence the first test.
            if (noticePeriod_ > 0 && timeElapsed_ % noticePeriod_ == 0) notice();
        },
        this);
}

void GlobalManager::startTimer() {
    timer();
}

void GlobalManager::notice() {
    logFailure(Log::Level::Debug, "Shake Error: ", [&] {
        // The button appears once per resetTimer; later notices only shake the hint and ad
        // buttons.
        if (!askFriendButtonShown_) {
            logEvent("share_appear");
            askFriendButtonShown_ = true;
            get<AnimationManager>().appearFromZeroWithVal(findAskFriendButton(), 0.75f);
        }
        get<AnimationManager>().zoomShakeLongAnim(ipucuButton, 1.2f);
        get<AnimationManager>().zoomShakeLongAnim(adButton, 1.2f);
    });
    // Shortens the wait after the first notice: from 20 the next ones fall at 30, 40 and so on. It
    // stands outside logFailure so a failed animation does not change the rhythm.
    noticePeriod_ = 10;
}

void GlobalManager::showAskFriendInfoBox() {
    show(askFriendInfoBox, true);
}

// ---------------------------------------------------------------------------------------------
// Shuffle

std::vector<std::pair<int, int>> GlobalManager::drawShufflePairs(int count) {
    std::vector<int> left;
    for (int i = 0; i < count; ++i) left.push_back(i);
    // Removes what it returns, so no position can be drawn twice. It needs at least one entry
    // left, which the loop's size test ensures for both draws.
    auto take = [&] {
        const int at = engine().randomInt(0, static_cast<int>(left.size()) - 1);
        const int value = left[static_cast<size_t>(at)];
        left.erase(left.begin() + at);
        return value;
    };
    std::vector<std::pair<int, int>> pairs;
    // With count 5 the draws might give (3, 4) and (0, 2), and position 1 stays where it is. A
    // count of 0 or 1 gives no pairs.
    while (left.size() >= 2) {
        const int a = take();
        const int b = take();
        pairs.emplace_back(a, b);
    }
    return pairs;
}

void GlobalManager::shuffle() {
    if (!shuffleAllowed_ || !actionAllowed_) return;
    SceneObject* palet = get<LevelManager>().currentPalet;
    // Checked before the flag is cleared, so a missing palette does not block later shuffles.
    if (!palet) return;
    // This method does not set the flag again; that has to come through setShuffleAllowed once the
    // animation is over.
    shuffleAllowed_ = false;
    playSound(shuffleSound);
    std::vector<std::pair<SceneObject*, SceneObject*>> pairs;
    for (auto [a, b] : drawShufflePairs(static_cast<int>(palet->childCount())))
        pairs.emplace_back(palet->child(static_cast<size_t>(a)),
                           palet->child(static_cast<size_t>(b)));
    // The positions were turned into objects above, before anything moves, so the animation may
    // reorder the palette's children without changing who swaps with whom.
    get<AnimationManager>().shuffleAnimation(pairs);
}

}  // namespace qm
