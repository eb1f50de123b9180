#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/manager_table.hpp"
#include "engine/time/scheduler.hpp"
#include "persistence/perm_data_screen.hpp"

namespace qm {

class SceneObject;
class Label;
class Slider;
class AudioSource;
class AnimationManager;
class LevelManager;
class QuestionBase;
class PermData;
class LetterControl;
class IpucuManager;
class DiamondManager;
class AdsManager;
class AdmostManager;
class GiftManager;
class NetworkManager;
class GameButtonsManager;
class InboxManager;
class BilgiDeposuManager;
class PrivateAdsManager;
class CountdownManager;
class LocalNotificationManager;
class RankManager;
class ScoreManager;
class ButterflyManager;
class DiamondTimer;
class UMPManager;
class EventController;
class DailyPuzzleManager;
class FBaseManager;

// The game controller: finds every manager of the main scene, runs the start-up sequence, builds
// the main menu, opens the play screen and sets up each question. One per scene; every manager
// reaches the others through `GlobalManager::instance`.
//
// It is large, so its code is split by feature: global_manager.cpp (start-up, menu, play screen),
// global_manager_flow.cpp (what follows an answer, shuffle), global_manager_hane.cpp (house map).
class GlobalManager : public Component, public PermDataScreen {
  public:
    static constexpr int STATE_GAMING = 0;
    static constexpr int STATE_GAME_OVER = 1;
    static constexpr int STATE_LEVEL_FINISHED = 2;

    // The live controller, or nullptr.
    static GlobalManager* instance;

    const char* typeName() const override { return "GlobalManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- managers: the scene's table, by type ---
    // The scene file of a controller does not load without the managers it calls (readFields),
    // so get always finds them in the game; a controller built by hand outside a full scene
    // throws MissingManager, naming the one it lacks.
    template <class T>
    T& get() const {
        return managers().get<T>();
    }
    // The manager, or nullptr when the scene has none of that type.
    template <class T>
    T* find() const {
        return managers().find<T>();
    }
    const ManagerTable& managers() const;

    // --- state the other managers read or set ---
    int state() const { return currentState_; }
    // Whether the player's touches count now (off while an answer flies or a panel opens).
    bool actionAllowed() const { return actionAllowed_; }
    void setActionAllowed(bool on) { actionAllowed_ = on; }
    // Whether a shuffle may start (off while one runs).
    bool shuffleAllowed() const { return shuffleAllowed_; }
    void setShuffleAllowed(bool on) { shuffleAllowed_ = on; }
    // The counters of the answer flow's timed steps.
    int remoteSaveCounter() const { return remoteSaveCounter_; }
    int timeElapsed() const { return timeElapsed_; }
    int noticePeriod() const { return noticePeriod_; }
    bool askFriendButtonShown() const { return askFriendButtonShown_; }
    // How often the flow asked for a cloud save in this run.
    int cloudSaveRequests() const { return cloudSaveRequests_; }
    SceneObject* touchedLetter = nullptr;
    TaskHandle setActionCountdown;

    // --- scene objects ---
    SceneObject* mainmenuAreaCanvas = nullptr;
    SceneObject* gameAreaCanvas = nullptr;
    SceneObject* letterAreaCanvas = nullptr;
    SceneObject* menuAreaCanvas = nullptr;
    SceneObject* loaderPanel = nullptr;
    Slider* loader = nullptr;
    SceneObject* oldStartButton = nullptr;
    SceneObject* singleStartButton = nullptr;
    SceneObject* multiStartButton = nullptr;
    SceneObject* dailyPuzzleButton = nullptr;
    Label* levelText = nullptr;
    Label* levelText2 = nullptr;
    Label* mainLevelText = nullptr;
    Label* levelInfo = nullptr;
    Slider* progressBarSlider = nullptr;
    Slider* progressBarSliderMain = nullptr;
    SceneObject* progressBarEffect = nullptr;
    std::vector<std::string> haneImgs;   // pictures of houses 1-20
    std::vector<std::string> haneImgs2;  // pictures of the library houses 21 on
    Slider* soundSlider = nullptr;
    Label* soundStateText = nullptr;
    Label* ipucuDiamondText = nullptr;
    Label* adDiamondText = nullptr;
    SceneObject* ipucuButton = nullptr;
    SceneObject* adButton = nullptr;
    SceneObject* gameGiftArea = nullptr;
    SceneObject* shuffleButton = nullptr;
    SceneObject* fireworksPanel = nullptr;
    SceneObject* endOfSetPanel = nullptr;
    SceneObject* endOfSetHeads = nullptr;
    SceneObject* setRankarea = nullptr;
    SceneObject* diamondEarnPanel = nullptr;
    SceneObject* finishPanel = nullptr;
    SceneObject* haneScreen = nullptr;
    SceneObject* haneContainer = nullptr;
    SceneObject* haneTemplate = nullptr;
    SceneObject* mainScreen = nullptr;
    SceneObject* inboxScreen = nullptr;
    SceneObject* bilgiDeposuScreen = nullptr;
    SceneObject* gameInfoBox = nullptr;
    SceneObject* haneAlert = nullptr;
    SceneObject* adNotLoadedPanel = nullptr;
    SceneObject* askFriendInfoBox = nullptr;
    AudioSource* coinSong = nullptr;
    AudioSource* shuffleSound = nullptr;
    AudioSource* clapsSound = nullptr;
    AudioSource* clapsSoundLoop = nullptr;
    AudioSource* haneEndSound = nullptr;
    SceneObject* diamondEffect = nullptr;
    SceneObject* diamondEffect2 = nullptr;
    SceneObject* starPoint = nullptr;
    SceneObject* starTemplate = nullptr;

    // --- operations ---
    void startUp();
    void afterUMP();
    void startUp2();
    TaskHandle WaitAndDo(float seconds, std::function<void()> action);
    void mainMenu();
    void mainModifier();
    void startGame();
    void initLevel();
    void setLevelText();
    void calculateProgressBar(int nextVal);
    void initHaneScreen();
    static std::string numberFormatter(int val);

    // --- after an answer (the answer flow) ---
    void nextLevel();
    void goNext();
    void setAction();
    void endSetCounterClose();
    void haneFinish();
    void haneFinish2();
    void goNextHane();
    void goPrevHane();
    void backToMainFromFinishGame();
    void dailyPuzzleSetFinished();
    void diamondEarnAction(int amount);
    void rateUsPopup();
    void resetTimer();
    void timer();
    void startTimer();
    void showAskFriendInfoBox();
    // The periodic cloud save of the position; the game server's client fills this in.
    void requestCloudSave();
    // Sends the progress when the device has an account (every third advance).
    // The ask-a-friend button of the play screen, found under the game buttons.
    SceneObject* askFriendButton = nullptr;
    // The handlers the answer flow offers to the scene's buttons.
    void registerFlowHandlers(HandlerRegistry& h);
    // The first house after `house` that has questions, 0 when none (missing and empty houses
    // are skipped with a log line).
    int nextPlayableHouse(int house) const;
    int prevPlayableHouse(int house) const;
    // Leaving the play screen: an answer still flying, or a set panel still open, is settled
    // now, counted once and stored, with no play-screen panel left to open over the menu.
    void settleAnswerFlow();
    // --- hints and shuffle ---
    void shuffle();
    // Random pairs of palette positions 0..count-1; with an odd count one position stays out.
    std::vector<std::pair<int, int>> drawShufflePairs(int count);
    // --- house map ---
    void haneScreenLeft();
    void haneScreenRight();
    // The delayed scroll of the last house map build; a new build replaces it.
    TaskHandle haneScrollTask;
    void playButtonSound() override {}
    // What the stored state shows: the sound switch and the play screen's prices.
    void showSoundState(bool on) override;
    void showGameDiamondPrices(int adAmount, int hintCost) override;
    void playClap();
    void stopClap();
    void playCoinSound();
    void stopCoinSound();
    void printData(const std::string& text);
    void printIt(const std::string& text);

    // Whether the sound setting is on.
    bool soundsOn() const;
    // Restarts a sound when sounds are on.
    void playSound(AudioSource* source);

    void logEvent(const std::string& name);

    // Whether the daily puzzle mode owns the play screen.
    bool dailyActive() const;

  private:
    int currentState_ = STATE_GAMING;
    bool actionAllowed_ = true;
    bool shuffleAllowed_ = true;
    int setInterval_ = 2;
    int remoteSaveCounter_ = 0;
    std::vector<int> headList_;
    TaskHandle gameTimer_;
    int timeElapsed_ = 0;
    int noticePeriod_ = 0;
    bool askFriendButtonShown_ = false;
    int cloudSaveRequests_ = 0;

    // --- answer flow ---
    bool randomMode() const;
    int questionLeftNow() const;
    void logQuestionEvent();
    void flashQuestionNumber();
    void notice();
    void showNextQuestion();
    void openHouse();
    SceneObject* haneArea(int which) const;
    SceneObject* findAskFriendButton();
    static void show(SceneObject* o, bool on);
    static void setChildLabel(SceneObject* parent, const char* child, const std::string& text);
    static void stopSound(AudioSource* source);
    TaskHandle levelFlash_;
    TaskHandle diamondEarnCountdown_;
    int setCountdownValue_ = 0;
    int diamondCountdownValue_ = 0;
    bool haneChangeRunning_ = false;
    // Set while settleAnswerFlow runs: the flow moves on without panels.
    bool leavingPlay_ = false;
    void quietHouseChange();

    bool duplicate_ = false;
    bool afterUmpDone_ = false;
    bool contentMissing_ = false;
};

}  // namespace qm
