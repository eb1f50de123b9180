#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

class SceneObject;

// What the buttons of the main scene do: the play screen's buttons passed on to the managers
// that do the work, leaving the play screen, the house map screen of the main menu, closing
// panels, and the device's back key. It holds no game rules of its own.
class GameButtonsManager : public Component {
  public:
    const char* typeName() const override { return "GameButtonsManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void start() override;
    void onDestroy() override;

    // --- the connection test: a GET of `api` + `getBasics` (empty `api`: the settings'
    // "serverHost" on the account port 6087, under "/api") ---
    std::string api;
    std::string getBasics = "/basic/start/get";
    SceneObject* testArea = nullptr;

    // --- panels and buttons (all optional: a panel not in the scene is simply never open) ---
    SceneObject* rateUsPanel = nullptr;
    SceneObject* quitpanel = nullptr;
    SceneObject* quitpanelMain = nullptr;
    // The main menu screen; its child "back" leads out of the sub-screens.
    SceneObject* main_ = nullptr;
    SceneObject* settings = nullptr;
    SceneObject* language = nullptr;
    SceneObject* languageButton = nullptr;
    SceneObject* settingsButton = nullptr;
    SceneObject* digeroyunlarButton = nullptr;
    SceneObject* messageButton = nullptr;
    SceneObject* mainShareButton = nullptr;
    SceneObject* savePanel = nullptr;
    SceneObject* bizeYazinPanel = nullptr;
    SceneObject* digeroyunlarPanel = nullptr;
    SceneObject* consent = nullptr;
    SceneObject* hanefinishPanel = nullptr;
    SceneObject* hanefinish2Panel = nullptr;
    // The share sheet of SocialShareManager; the back key closes it like the other panels.
    SceneObject* shareSheet = nullptr;
    SceneObject* diamondArea = nullptr;

    // --- play screen ---
    void nextLevel();
    void shuffle();
    void ipucu();
    void closeEndSet();
    // The play screen's reward-video button and the diamond box: a rewarded video of a type.
    void videoAd(int reward);
    // The play screen's reward-video button: the video, and its event even when none is ready.
    void gpDiamondRewardButton();
    // The daily gift's popups: the applause stops and the popup closes (a gift still owed is
    // paid, see GiftManager::closeMainGiftPopup). `diamondArea` is the older popup, where a
    // scene has one.
    void closeDiamondPopup();
    void closeDiamondPopupNew();

    // --- back key and quitting ---
    void quitAction(bool byBackButton);
    void quitAction_2() { quitAction(false); }
    void backButtonHandler(bool byBackButton);
    void quitYes();
    // The play screen's quit button asks nothing.
    void openQuitPanel() { quitYes(); }
    void quitNo(SceneObject* panel);
    // The rate-us panel's answers: rated (store page opens) or closed for this launch.
    void rateUs();
    void closeRateUs();
    void quitNoMain(SceneObject* panel) { quitNo(panel); }
    void closePanel(SceneObject* panel) { quitNo(panel); }
    // The main menu's exit button asks first; "yes" ends the game.
    void openQuitPanelMain();
    void quitYesMain();

    // --- settings, language and consent ---
    void openSettings();
    void closeSettings();
    // The settings panel's own sound switch; it shows the state like the menu's toggle.
    void settingsSoundToggle();
    void languageShow();
    void languageClose();
    // Stores the code and restarts through the loader, which opens the scene of that language.
    void languageGo(const std::string& code);
    void consentShow();
    void consentYes() { consentAnswer(1); }
    void consentNo() { consentAnswer(0); }

    // --- outside links (each address is a setting) ---
    void privacyPolicyOrvan();
    void termsAndConditionOrvan();
    void openLicence();
    void openFacebook();
    void openInstagram();
    void goToInstagram();
    void openTwitter();
    // The sponsor's page, through the promotion's own manager.
    void openPrivateAdLink();
    // The mail program with a message to the game's contact address.
    void SendEmail();
    void openDigeroyunlarPanel();
    void closeDigeroyunlarPanel();
    // An entry of the other-games panel: the store page of the game at that position.
    void openOtherGame(int index);
    void closeGamePopup();

    // --- test operations ---
    // The connection test; its result goes to the child "text" of `testArea`.
    void startProcess();
    // Erases every stored value and starts again.
    void resetData();
    // Jumps to the last question of the last library house.
    void sonHaneTest();
    // Loads the loader scene: the game starts again from what is stored.
    void restart();

    // --- the save-and-load panel (game_buttons_manager_save.cpp) ---
    // Load attempts allowed between two ends of a block; the save form shares the count.
    static constexpr int kLoadAttempts = 6;
    static constexpr int kBlockSeconds = 900;
    int loadGameAttemptCount = 0;
    bool blocked = false;
    TaskHandle loadBlocker;
    // Without a stored password the entrance; with one, the e-mail and password kept.
    void openSavePanel();
    void openSavePanelEnterance();
    void openSavePanelKaydetArea();
    void openSavePanelYukleArea();
    void openSavePanelSaved();
    void closeSavePanel();
    void saveGameAction();
    void loadGameAction();
    void saveGameTooManyAttempt();
    void loadGameTooManyAttempt();
    void saveGameActionEmailAlreadyExists();
    void saveGameActionError();
    void loadGameActionNoSuchEmail();
    void loadGameActionError();
    // The loaded game is stored: start again from it.
    void loadGameActionSuccess();

    // --- the contact form, the inbox and the info depot (game_buttons_manager_messages.cpp) ---
    // Messages allowed between two ends of a block.
    static constexpr int kMsgAttempts = 3;
    int msgAttemptCount = 0;
    bool msgBlocked = false;
    TaskHandle msgBlocker;
    // The e-mail field shows only for a player without a stored e-mail.
    void openBizeYazinPanel();
    void closeBizeYazinPanel();
    void bizeYazinAction();
    void msgTooManyAttempt();
    // The server took the message.
    void bizeYazinSuccess();
    // It did not (or could not be reached): the typed text stays for another try.
    void bizeYazinFailed(bool tooManyMessages);
    // The inbox screen, and the info depot screen; opening either marks its items seen.
    void openInboxScreen();
    void bilgiDeposuScreen();

    // --- screens of the main menu ---
    void haneScreen();
    void backToMain();

    // The event suffix of the play buttons: the scene prefix, "TR" when it is empty.
    std::string eventSuffix() const;

    // The menu's way back out of a sub-screen, its central screen, and its corner buttons
    // (sub-screens such as the daily puzzle use them too).
    SceneObject* backOfMain() const;
    SceneObject* mainScreenObject() const;
    void showCornerButtons(bool show);
    void consentAnswer(int value);
    void refreshSettingsSound();
    void fillOtherGames();

  private:
    void registerSaveHandlers(HandlerRegistry& h);
    void registerMessageHandlers(HandlerRegistry& h);
    SceneObject* bizeYazinArea() const;
    // The fields of the contact form, shown to the player while a message is on its way.
    bool msgSending_ = false;
    SceneObject* saveArea(const char* name) const;
    void showSaveAreaOnly(const char* name);
    // The alert line of a form: yellow with a short zoom for a refusal, green while working.
    void formAlert(SceneObject* area, const std::string& text, bool warning);
    // True, with the too-many alert (and the block started), once the attempts are used up.
    bool refuseTooManyAttempts(SceneObject* area);

    // A panel named by a button's argument: a path, "@name", or a plain object name.
    SceneObject* panelFromArg(const std::string& arg) const;

    // Panels of other managers that the back key closes, found by name at start.
    std::vector<SceneObject*> otherPanels_;
    // Store pages of the other-games panel's entries, in order.
    std::vector<std::string> otherGames_;
    std::uint64_t connectionTest_ = 0;

    // The launch's consent question: the same panel as the settings', raised above the loading
    // panel while the launch waits for the answer, then put back.
    void askConsentAtLaunch(std::function<void(std::optional<std::string>)> answered);
    std::function<void(std::optional<std::string>)> launchConsent_;
    SceneObject* consentHome_ = nullptr;
    int consentIndex_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
