/*
 * Runs the game's screens from one controller and calls the other managers, which it finds through
 * the scene. start loads the stored data and the questions, then startUp hands over to the consent
 * step, whose end in afterUMP schedules the rest by delays, with startUp2 opening the main menu.
 * startGame switches to the play screen and initLevel sets up a question. The daily flag in
 * DailyPuzzleManager decides which counts the level text and the progress bar show, so it must be
 * right before they are refreshed. contentMissing_ blocks both afterUMP and startGame.
 */
#include "game/global_manager.hpp"

#include <algorithm>
#include <cstdint>

#include <exception>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/manager_table.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/slider.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/fbase_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "game/letter_control.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_manager.hpp"
#include "lang/language_rules.hpp"
#include "net/network_manager.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/rank_manager.hpp"
#include "ranks/score_manager.hpp"
#include "rewards/butterfly_manager.hpp"
#include "rewards/countdown_manager.hpp"
#include "rewards/diamond_timer.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/ads_manager.hpp"
#include "services/event_controller.hpp"
#include "services/local_notification_manager.hpp"
#include "services/private_ads_manager.hpp"
#include "services/ump_manager.hpp"
#include "ui/bilgi_deposu_manager.hpp"
#include "ui/game_buttons_manager.hpp"
#include "ui/inbox_manager.hpp"

namespace qm {

GlobalManager* GlobalManager::instance = nullptr;

void GlobalManager::logEvent(const std::string& name) {
    get<EventController>().logEvent(name);
}

// Managers listed with needs are later used through get, which yields a reference with no null
// test at the call, so a manager newly called that way belongs in this list. Those looked up with
// find are tested for null instead.
void GlobalManager::readFields(FieldReader& f) {
    // The managers the controller calls; a scene that lacks one does not load. (A missing
    // PrivateAdsManager is added, switched off, at start.)
    f.needs<AnimationManager>();
    f.needs<LevelManager>();
    f.needs<QuestionBase>();
    f.needs<PermData>();
    f.needs<LetterControl>();
    f.needs<IpucuManager>();
    f.needs<DiamondManager>();
    f.needs<AdsManager>();
    f.needs<AdmostManager>();
    f.needs<GiftManager>();
    f.needs<NetworkManager>();
    f.needs<GameButtonsManager>();
    f.needs<InboxManager>();
    f.needs<BilgiDeposuManager>();
    f.needs<CountdownManager>();
    f.needs<LocalNotificationManager>();
    f.needs<RankManager>();
    f.needs<ScoreManager>();
    f.needs<ButterflyManager>();
    f.needs<DiamondTimer>();
    f.needs<UMPManager>();
    f.needs<EventController>();
    f.needs<DailyPuzzleManager>();
    f.needs<FBaseManager>();
    // These references are read without the optional flag, unlike the ones ending in true. The
    // code below still tests them for null, because a controller added by hand may not have gone
    // through a scene file.
    f.ref("mainmenuAreaCanvas", mainmenuAreaCanvas);
    f.ref("gameAreaCanvas", gameAreaCanvas);
    f.ref("letterAreaCanvas", letterAreaCanvas);
    f.ref("menuAreaCanvas", menuAreaCanvas);
    f.ref("loaderPanel", loaderPanel);
    f.ref("loader", loader);
    f.ref("oldStartButton", oldStartButton);
    f.ref("singleStartButton", singleStartButton);
    f.ref("multiStartButton", multiStartButton);
    f.ref("dailyPuzzleButton", dailyPuzzleButton);
    f.ref("levelText", levelText);
    f.ref("levelText2", levelText2);
    f.ref("mainLevelText", mainLevelText);
    f.ref("levelInfo", levelInfo);
    f.ref("progressBarSlider", progressBarSlider);
    f.ref("progressBarSliderMain", progressBarSliderMain);
    f.ref("progressBarEffect", progressBarEffect, true);
    f.field("haneImgs", haneImgs);
    f.field("haneImgs2", haneImgs2);
    f.ref("soundSlider", soundSlider, true);
    f.ref("soundStateText", soundStateText, true);
    f.ref("ipucuDiamondText", ipucuDiamondText, true);
    f.ref("adDiamondText", adDiamondText, true);
    // Screens of features that come later are optional here, so the scene can grow with them.
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, SceneObject**>>{
             {"gameGiftArea", &gameGiftArea},
             {"shuffleButton", &shuffleButton},
             {"fireworksPanel", &fireworksPanel},
             {"endOfSetPanel", &endOfSetPanel},
             {"setRankarea", &setRankarea},
             {"diamondEarnPanel", &diamondEarnPanel},
             {"finishPanel", &finishPanel},
             {"haneScreen", &haneScreen},
             {"haneContainer", &haneContainer},
             {"haneTemplate", &haneTemplate},
             {"mainScreen", &mainScreen},
             {"inboxScreen", &inboxScreen},
             {"bilgiDeposuScreen", &bilgiDeposuScreen},
             {"gameInfoBox", &gameInfoBox},
             {"haneAlert", &haneAlert},
             {"adNotLoadedPanel", &adNotLoadedPanel},
             {"askFriendInfoBox", &askFriendInfoBox},
             {"diamondEffect", &diamondEffect},
             {"diamondEffect2", &diamondEffect2},
             {"starPoint", &starPoint},
             {"starTemplate", &starTemplate}})
        f.ref(name, *slot, true);
    f.ref("coinSong", coinSong, true);
    f.ref("shuffleSound", shuffleSound, true);
    f.ref("clapsSound", clapsSound, true);
    f.ref("clapsSoundLoop", clapsSoundLoop, true);
    f.ref("haneEndSound", haneEndSound, true);
}

void GlobalManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "startGame", [this] { startGame(); });
    h.add(*this, "mainMenu", [this] { mainMenu(); });
    h.add(*this, "soundSet", [this] { get<PermData>().soundSet(); });
    h.add(*this, "haneScreenLeft", [this] { haneScreenLeft(); });
    h.add(*this, "haneScreenRight", [this] { haneScreenRight(); });
    registerFlowHandlers(h);
}

void GlobalManager::awake() {
    // One controller per game: a second one removes itself and leaves the first in charge.
    if (instance && instance != this && !instance->object().isDestroyed()) {
        // start tests this flag, so the rejected controller does not load data or begin a second
        // startup if it is still called. A controller whose object is already destroyed does not
        // count as the first, and a new one takes its place.
        duplicate_ = true;
        Log::warn("a second GlobalManager was created; it removes itself");
        object().destroy();
        return;
    }
    instance = this;
    // The store tells the controller what to show; it never reaches into its screen.
    if (PermData* perm = find<PermData>()) perm->setScreen(this);
    actionAllowed_ = true;
    shuffleAllowed_ = true;
    touchedLetter = nullptr;
}

const ManagerTable& GlobalManager::managers() const {
    static const ManagerTable none;
    // The empty table gives callers a valid reference while the component is unattached or its
    // object is in no scene; attached() is tested before object() is used.
    return attached() && object().scene() ? scene().managers() : none;
}

void GlobalManager::onDestroy() {
    // The comparison keeps a rejected second controller from clearing the pointer to the first;
    // the same kind of test guards the screen registration.
    if (instance == this) instance = nullptr;
    if (PermData* perm = find<PermData>(); perm && perm->screen() == this) perm->setScreen(nullptr);
}

void GlobalManager::showSoundState(bool on) {
    // Without notifying: a switch bound to soundSet must not toggle again.
    if (soundSlider) soundSlider->setValueWithoutNotify(on ? 1.f : 0.f);
    if (soundStateText)
        soundStateText->setText(on ? LanguageManager::getAcik() : LanguageManager::getKapali());
}

void GlobalManager::showGameDiamondPrices(int adAmount, int hintCost) {
    if (adDiamondText) adDiamondText->setText("+" + std::to_string(adAmount));
    if (ipucuDiamondText) ipucuDiamondText->setText(std::to_string(hintCost));
}

void GlobalManager::start() {
    if (duplicate_) return;
    // Without its own switch the private-ad manager is there but does nothing.
    if (!find<PrivateAdsManager>()) {
        auto& privateAds = object().addComponent<PrivateAdsManager>();
        privateAds.setEnabled(false);
        privateAds.state = PrivateAdsManager::DO_NOTHING;
    }

    setInterval_ = 10;
    if (gameAreaCanvas) {
        // Found by path rather than read as fields, so these object names in the scene must stay
        // as they are.
        ipucuButton = gameAreaCanvas->findPath("gamebuttons/ipucubutton/ipucu");
        adButton = gameAreaCanvas->findPath("gamebuttons/ingameadbutton/adback/ad");
    }
    // Only a controller added by hand, outside a scene file, can lack them.
    if (!find<PermData>() || !find<QuestionBase>()) {
        Log::error(
            "GlobalManager: the controller lacks PermData or QuestionBase; the game cannot start");
        return;
    }
    // The steps below read PermData's fields, so its setup comes first. The session is counted
    // before the questions are loaded, so a start without content counts too.
    get<PermData>().initPermData();
    get<PermData>().increaseAndSaveSessionStarted(1);
    if (!get<PermData>().loadQuestions()) {
        // Without content there is nothing to play: stay on the loading panel with a message.
        Log::error("GlobalManager: no puzzle content could be loaded; the game cannot start");
        // startUp is not reached on this path, and the flag makes startGame and afterUMP return at
        // once should something else call them.
        contentMissing_ = true;
        if (loaderPanel) loaderPanel->setActive(true);
        return;
    }
    get<DiamondManager>().initDiamonds();
    get<PermData>().checkSoundsCurrentState();
    get<ScoreManager>().refreshScoreText();
    get<PermData>().rateUsClicked = get<PermData>().rateus == 1;
    setLevelText();
    initHaneScreen();
    startUp();
}

void GlobalManager::startUp() {
    if (loaderPanel) loaderPanel->setActive(true);
    // The consent step ends in afterUMP whichever way it goes.
    get<UMPManager>().startConsent();
}

TaskHandle GlobalManager::WaitAndDo(float seconds, std::function<void()> action) {
    return engine().scheduler().after(seconds, std::move(action), this);
}

// The work is spread over time from this call: startUp2 and the AdmostManager setup at 0.5 s, the
// gift data at 3 s, the loading panel off and the notification permission at 4 s. The flag lets
// only the first call through, so a consent step that reports twice does not schedule everything
// twice.
void GlobalManager::afterUMP() {
    if (afterUmpDone_ || contentMissing_) return;
    afterUmpDone_ = true;
    logFailure("afterUMP: ", [&] {
        Log::debug("*** UMP PASSED!");
        // The fetch is begun before startUp2 is scheduled, which gives remote values about half a
        // second to arrive before mainModifier reads them; startUp2 does not wait for the answer.
        get<FBaseManager>().initFB();
        Log::debug("*** Startup2 starting");
        WaitAndDo(0.5f, [this] { startUp2(); });
        Log::debug("*** Startup2 Fin");
        // 3.9 s fills the bar just before the panel goes at 4 s.
        if (loader) get<AnimationManager>().fillSlider(loader, 3.9f);
    });
    Log::debug("*** Slider");
    WaitAndDo(0.5f, [this] { get<AdmostManager>().init(); });
    WaitAndDo(3.f, [this] { get<GiftManager>().setData(); });
    WaitAndDo(4.f, [this] {
        if (loaderPanel) loaderPanel->setActive(false);
        get<LocalNotificationManager>().requestPermission();
    });
}

// Opens the menu behind the loading panel, which stays up for about 3.5 s more. mainModifier then
// chooses the start buttons, which mainMenu does not touch.
void GlobalManager::startUp2() {
    mainMenu();
    ignoreFailure([&] {
        get<GiftManager>().hideInGameDiamondArea();
        get<GiftManager>().hideVideoDiamondArea();
    });
    logFailure("setHaneText Err: ", [&] {
        get<LevelManager>().setHaneText();
        calculateProgressBar(0);
    });
    get<DailyPuzzleManager>().initData();
    // Set again after initData, so the session starts in the normal mode whatever that call leaves
    // behind.
    get<DailyPuzzleManager>().dailyPuzzleActivated = false;
    get<DailyPuzzleManager>().checkButtonAlert();
    mainModifier();
    get<PermData>().setInterstitialTime();
}

bool GlobalManager::dailyActive() const {
    // A scene without the daily puzzle has no daily mode.
    const DailyPuzzleManager* daily = find<DailyPuzzleManager>();
    return daily && daily->dailyPuzzleActivated;
}

// Leaves the daily mode, then refills the menu and swaps the canvases. The flag is cleared first
// because setLevelText asks dailyActive which count to show; cleared later, the text would still
// be the daily one.
void GlobalManager::mainMenu() {
    get<DailyPuzzleManager>().dailyPuzzleActivated = false;
    get<ScoreManager>().updateScore(true);
    setLevelText();
    int house = get<PermData>().currentLevelNo;
    SceneObject* info =
        mainmenuAreaCanvas ? mainmenuAreaCanvas->findPath("main/haneinfo") : nullptr;
    if (info) {
        SceneObject* img = info->findChild("haneimg");
        SceneObject* name = info->findChild("hanename");
        std::string houseName = get<LevelManager>().getCurrentHaneText();
        const std::vector<std::string>& pictures = house <= 20 ? haneImgs : haneImgs2;
        // House numbers start at 1 and each list at 0: house 20 uses haneImgs[19], house 21
        // haneImgs2[0]. A house number of 0 gives -1, which turns into a huge size_t, fails the
        // size test and leaves the picture unchanged.
        size_t at = static_cast<size_t>(house <= 20 ? house - 1 : house - 21);
        if (img && at < pictures.size()) {
            if (auto* image = img->getComponent<Image>()) image->setSprite(pictures[at]);
        }
        if (name) {
            if (auto* label = name->getComponent<Label>())
                label->setText(house <= 20 ? LanguageManager::getHanesi(houseName)
                                           : LanguageManager::getKutuphanesi(houseName));
        }
        if (SceneObject* data = info->findChild("data")) {
            if (auto* label = data->getComponent<Label>()) {
                int count = 0;
                logFailure("mainMenu: ",
                           [&] { count = get<QuestionBase>().getCurrentSetQuestionCount(); });
                // The index counts from 0 and the player from 1: index 4 in a set of 12 shows
                // 5/12. The sum is made in 64 bits so an index at the int limit cannot overflow.
                label->setText(
                    std::to_string(std::int64_t{get<PermData>().currentQuestionIndex} + 1) + "/" +
                    std::to_string(count));
            }
        }
    }
    get<NetworkManager>().startUp();
    get<InboxManager>().initList();
    get<BilgiDeposuManager>().initList();
    if (mainmenuAreaCanvas) mainmenuAreaCanvas->setActive(true);
    if (letterAreaCanvas) letterAreaCanvas->setActive(false);
    if (menuAreaCanvas) menuAreaCanvas->setActive(false);
    ignoreFailure([&] { get<AdmostManager>().hideBanner(); });
}

void GlobalManager::mainModifier() {
    ignoreFailure([&] {
        std::string caption = LanguageManager::getLevel(get<PermData>().currentLevelNo);
        if (levelText) levelText->setText(caption);
        if (levelText2) levelText2->setText(caption);
        auto show = [](SceneObject* o, bool on) {
            if (o) o->setActive(on);
        };
        if (RemoteDataManager::getData("newmain") == 1) {
            show(oldStartButton, false);
            // With newmainstart at 5, for example, level 4 shows the single button alone, while
            // level 5 shows the multi button together with the daily puzzle.
            bool early =
                get<PermData>().currentLevelNo < RemoteDataManager::getData("newmainstart");
            show(singleStartButton, early);
            show(multiStartButton, !early);
            show(dailyPuzzleButton, !early);
        } else {
            show(oldStartButton, true);
            show(singleStartButton, false);
            show(multiStartButton, false);
            show(dailyPuzzleButton, false);
        }
    });
}

// Changes from the menu to the play screen and fills it through initLevel. Progress is computed
// with 0 added, so the question about to be played does not count as done.
void GlobalManager::startGame() {
    if (contentMissing_) return;
    get<ButterflyManager>().resetCounter();
    get<DiamondTimer>().startProcess();
    get<AnimationManager>().startupHaneSetter();
    if (mainmenuAreaCanvas) mainmenuAreaCanvas->setActive(false);
    if (gameAreaCanvas) gameAreaCanvas->setActive(true);
    if (letterAreaCanvas) letterAreaCanvas->setActive(true);
    if (menuAreaCanvas) menuAreaCanvas->setActive(true);
    ignoreFailure([&] { get<GiftManager>().hideInGameDiamondArea(); });
    initLevel();
    get<LevelManager>().setHaneText();
    get<LevelManager>().setAnswerBoxAreaDefault();
    get<AnimationManager>().showPaletLetters();
    get<GiftManager>().startGiftProcess();
    calculateProgressBar(0);
    if (progressBarEffect) progressBarEffect->setActive(false);
    if (get<PermData>().currentQuestionNo == 1) {
        ignoreFailure([&] {
            // An empty language prefix is logged as TR, so the first question gives
            // level_start_TR_001; a prefix of EN, say, would give level_start_EN_001.
            std::string prefix = language_rules::scenePrefix(engine());
            logEvent("level_start_" + (prefix.empty() ? std::string("TR") : prefix) + "_001");
        });
    }
    get<AdmostManager>().showBanner();
}

void GlobalManager::initLevel() {
    if (gameGiftArea) gameGiftArea->setActive(!dailyActive());
    logFailure("initLevel: the question cannot be laid out: ",
               [&] { get<LevelManager>().initLevel(); });
    get<IpucuManager>().initIpucu();
    // Both flags are opened after the layout and the hint setup, so a question starts with them
    // set whatever the previous one left.
    actionAllowed_ = true;
    shuffleAllowed_ = true;
    resetTimer();
    timer();
    get<ScoreManager>().refreshAndStartlevelPointTimer();
    get<ButterflyManager>().startProcess();
    get<DiamondTimer>().nextLevelAction();
}

void GlobalManager::setLevelText() {
    if (!levelInfo) return;
    logFailure("Err : ", [&] {
        if (dailyActive()) {
            // currentQuestion is shown as it stands, while the normal index below needs 1 added:
            // index 0 of 10 reads 1/10.
            levelInfo->setText(std::to_string(get<DailyPuzzleManager>().currentQuestion) + "/" +
                               std::to_string(get<DailyPuzzleManager>().getSetQuestionCount()));
            return;
        }
        levelInfo->setText(std::to_string(std::int64_t{get<PermData>().currentQuestionIndex} + 1) +
                           "/" + std::to_string(get<QuestionBase>().getCurrentSetQuestionCount()));
    });
}

// Sets both sliders to the share of the current set that is done. nextVal is added to the stored
// index, so a caller can count questions the index does not include yet; the calls in this class
// pass 0.
void GlobalManager::calculateProgressBar(int nextVal) {
    logFailure("Hata: calculateProgressBar ", [&] {
        // Stays at 1, a full bar, when gameFinished is 1 outside the daily mode.
        float value = 1.f;
        if (dailyActive()) {
            value = static_cast<float>(get<DailyPuzzleManager>().currentQuestion) /
                    static_cast<float>(get<DailyPuzzleManager>().getSetQuestionCount());
        } else if (get<PermData>().gameFinished != 1) {
            int count = get<QuestionBase>().getCurrentSetQuestionCount();
            // In 64 bits: a stored index near the int limit must not wrap the sum.
            const double done = static_cast<double>(nextVal) + get<PermData>().currentQuestionIndex;
            // With index 3 and nextVal 0 in a set of 12 the value is 0.25. The clamp holds an
            // index beyond the set at 1, and an empty set gives 0 rather than a division by zero.
            value = count > 0 ? static_cast<float>(std::clamp(done / count, 0.0, 1.0)) : 0.f;
        }
        if (progressBarSlider) progressBarSlider->setValue(value);
        if (progressBarSliderMain) progressBarSliderMain->setValue(value);
    });
}

std::string GlobalManager::numberFormatter(int val) {
    std::string text;
    if (val >= 1000000) {
        text = std::to_string(val / 1000000) + "." + std::to_string((val / 100000) % 10) + "M";
    } else if (val >= 1000) {
        text = std::to_string(val / 1000) + "." + std::to_string((val / 100) % 10) + "k";
    } else {
        text = std::to_string(val);
    }
    // Drops a zero decimal from thousands: 2000 is first 2.0k, then 2k.
    for (size_t at = text.find(".0k"); at != std::string::npos; at = text.find(".0k"))
        text.replace(at, 3, "k");
    return text;
}

bool GlobalManager::soundsOn() const {
    return get<PermData>().sounds == 1;
}

void GlobalManager::playSound(AudioSource* source) {
    if (!source || !soundsOn()) return;
    // Stopping first makes a source that is still playing start over.
    source->stop();
    source->play();
}

void GlobalManager::playClap() {
    playSound(clapsSound);
}

// soundsOn is not asked here, so claps already playing can be stopped after the sounds are
// switched off; stopCoinSound works the same way.
void GlobalManager::stopClap() {
    if (clapsSound && clapsSound->isPlaying()) clapsSound->stop();
}

void GlobalManager::playCoinSound() {
    logFailure("playCoinSound: ", [&] { playSound(coinSong); });
}

void GlobalManager::stopCoinSound() {
    if (coinSong && coinSong->isPlaying()) coinSong->stop();
}

void GlobalManager::printData(const std::string& text) {
    Log::debug(text);
}
void GlobalManager::printIt(const std::string& text) {
    Log::debug(text);
}

}  // namespace qm
