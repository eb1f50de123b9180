/*
 * Turns button presses and the device's back key into actions on the main scene. Handler names are
 * bound to methods that show or hide panels themselves or pass the work to managers reached
 * through GlobalManager::instance, which many methods test for null first. The scene's references
 * should be read before start() runs, since start() fills in only the panel pointers that are
 * still null, then builds the other-games list and begins listening for the back key. One back
 * press goes down a fixed ladder: a waiting launch consent, an ad on screen, open panels, and last
 * the screen underneath. The consent panel serves both the launch and the settings, and
 * launchConsent_ tells which of them is waiting for the answer.
 */
#include "ui/game_buttons_manager.hpp"

#include <exception>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/animation_manager.hpp"
#include "game/global_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "lang/language_rules.hpp"
#include "persistence/data_remover.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/score_manager.hpp"
#include "rewards/gift_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/consent/local_consent.hpp"
#include "services/outside_links.hpp"
#include "services/private_ads_manager.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

namespace {

// A panel whose own flag is on still counts as closed while an ancestor is inactive, because the
// whole hierarchy is asked. Null counts as closed too, so optional panels need no test at the call
// sites.
bool isOpen(const SceneObject* panel) {
    return panel && panel->activeInHierarchy();
}

// Accepts null, which lets callers pass optional panels and the result of a failed lookup straight
// in.
void hide(SceneObject* o) {
    if (o) o->setActive(false);
}

void show(SceneObject* o) {
    if (o) o->setActive(true);
}

// Panels that belong to other managers; the back key closes them too.
// The daily gift's popups are not among them: closing one goes through closeDiamondPopupNew.
constexpr const char* kOtherPanels[] = {"giftInfo",       "bfNoInternetBox",  "nickArea",
                                        "scoreboardArea", "askFriendInfoBox", "adNotLoadedPanel"};

}  // namespace

void GameButtonsManager::readFields(FieldReader& f) {
    // Each pair holds the address of a member, so one loop can fill them all. A new panel needs a
    // row here as well as its member; without the row it stays null unless start() finds it
    // another way.
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, SceneObject**>>{
             {"rateUsPanel", &rateUsPanel},
             {"quitpanel", &quitpanel},
             {"quitpanelMain", &quitpanelMain},
             {"main_", &main_},
             {"settings", &settings},
             {"language", &language},
             {"languageButton", &languageButton},
             {"settingsButton", &settingsButton},
             {"digeroyunlarButton", &digeroyunlarButton},
             {"messageButton", &messageButton},
             {"mainShareButton", &mainShareButton},
             {"savePanel", &savePanel},
             {"bizeYazinPanel", &bizeYazinPanel},
             {"digeroyunlarPanel", &digeroyunlarPanel},
             {"consent", &consent},
             {"hanefinishPanel", &hanefinishPanel},
             {"hanefinish2Panel", &hanefinish2Panel},
             {"shareSheet", &shareSheet},
             {"diamondArea", &diamondArea},
             {"testArea", &testArea}})
        f.ref(name, *slot, true);
    f.field("api", api);
    f.field("getBasics", getBasics);
}

void GameButtonsManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "nextLevel", [this] { nextLevel(); });
    h.add(*this, "shuffle", [this] { shuffle(); });
    h.add(*this, "ipucu", [this] { ipucu(); });
    h.add(*this, "closeEndSet", [this] { closeEndSet(); });
    h.add(*this, "openQuitPanel", [this] { openQuitPanel(); });
    h.add(*this, "quitYes", [this] { quitYes(); });
    h.add(*this, "quitAction_2", [this] { quitAction_2(); });
    // This name, "quitNoMain" and "closePanel" differ only for the scene data: all three resolve
    // the button's argument to a panel and end in the same hide.
    h.add(*this, "quitNo", [this](const std::string& arg) { quitNo(panelFromArg(arg)); });
    h.add(*this, "quitNoMain", [this](const std::string& arg) { quitNoMain(panelFromArg(arg)); });
    h.add(*this, "closePanel", [this](const std::string& arg) { closePanel(panelFromArg(arg)); });
    h.add(*this, "haneScreen", [this] { haneScreen(); });
    h.add(*this, "backToMain", [this] { backToMain(); });
    h.add(*this, "rateUs", [this] { rateUs(); });
    h.add(*this, "closeRateUs", [this] { closeRateUs(); });
    h.add(*this, "openQuitPanelMain", [this] { openQuitPanelMain(); });
    h.add(*this, "quitYesMain", [this] { quitYesMain(); });
    h.add(*this, "openSettings", [this] { openSettings(); });
    h.add(*this, "closeSettings", [this] { closeSettings(); });
    h.add(*this, "settingsSoundToggle", [this] { settingsSoundToggle(); });
    h.add(*this, "languageShow", [this] { languageShow(); });
    h.add(*this, "languageClose", [this] { languageClose(); });
    // Registers six names, "languageGoTR" to "languageGoDU". The lambda keeps only the pointer in
    // `code`, which stays valid because it points to a string literal; a temporary string's
    // c_str() here would dangle.
    for (const char* code : {"TR", "EN", "ES", "DE", "RU", "DU"})
        h.add(*this, std::string("languageGo") + code, [this, code] { languageGo(code); });
    h.add(*this, "consentShow", [this] { consentShow(); });
    h.add(*this, "consentYes", [this] { consentYes(); });
    h.add(*this, "consentNo", [this] { consentNo(); });
    h.add(*this, "privacyPolicyOrvan", [this] { privacyPolicyOrvan(); });
    h.add(*this, "termsAndConditionOrvan", [this] { termsAndConditionOrvan(); });
    h.add(*this, "openLicence", [this] { openLicence(); });
    h.add(*this, "openFacebook", [this] { openFacebook(); });
    h.add(*this, "openInstagram", [this] { openInstagram(); });
    h.add(*this, "goToInstagram", [this] { goToInstagram(); });
    h.add(*this, "openTwitter", [this] { openTwitter(); });
    h.add(*this, "openPrivateAdLink", [this] { openPrivateAdLink(); });
    h.add(*this, "SendEmail", [this] { SendEmail(); });
    h.add(*this, "openDigeroyunlarPanel", [this] { openDigeroyunlarPanel(); });
    h.add(*this, "closeDigeroyunlarPanel", [this] { closeDigeroyunlarPanel(); });
    h.add(*this, "closeGamePopup", [this] { closeGamePopup(); });
    h.add(*this, "startProcess", [this] { startProcess(); });
    h.add(*this, "resetData", [this] { resetData(); });
    h.add(*this, "sonHaneTest", [this] { sonHaneTest(); });
    h.add(*this, "restart", [this] { restart(); });
    h.add(*this, "videoAd", [this] { videoAd(AdmostManager::REWARD_TYPE_GAME_VIDEO); });
    h.add(*this, "videoAdCountdown",
          [this] { videoAd(AdmostManager::REWARD_TYPE_GAME_VIDEO_COUNTDOWN); });
    h.add(*this, "gpDiamondRewardButton", [this] { gpDiamondRewardButton(); });
    h.add(*this, "closeDiamondPopup", [this] { closeDiamondPopup(); });
    h.add(*this, "closeDiamondPopupNew", [this] { closeDiamondPopupNew(); });
    registerSaveHandlers(h);
    registerMessageHandlers(h);
}

void GameButtonsManager::openPrivateAdLink() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->get<PrivateAdsManager>().openPrivateAdLink();
}

void GameButtonsManager::videoAd(int reward) {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    // No video ready: the player hears so instead of a button that does nothing.
    if (gm->get<AdmostManager>().isRewardedReady())
        gm->get<AdmostManager>().showRewarded(reward);
    else if (gm->adNotLoadedPanel)
        gm->adNotLoadedPanel->setActive(true);
}

void GameButtonsManager::gpDiamondRewardButton() {
    videoAd(AdmostManager::REWARD_TYPE_GAME_VIDEO);
    GlobalManager* gm = GlobalManager::instance;
    // The manager is tested again inside the lambda because videoAd returns quietly without one,
    // and this method carries on regardless.
    ignoreFailure([&] {
        if (gm) gm->logEvent("gp_direct_rw_click" + eventSuffix());
    });
}

void GameButtonsManager::closeDiamondPopup() {
    if (GlobalManager* gm = GlobalManager::instance) gm->stopClap();
    hide(diamondArea);
}

void GameButtonsManager::closeDiamondPopupNew() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm)
        gm->get<GiftManager>().closeMainGiftPopup();
    else if (gm)
        gm->stopClap();
}

// Sets two marks: the stored "rated" one and rateUsClicked. closeRateUs sets only the second, so a
// player who merely closes the panel is not recorded as having rated.
void GameButtonsManager::rateUs() {
    if (rateUsPanel) rateUsPanel->setActive(false);
    GlobalManager* gm = GlobalManager::instance;
    if (gm) {
        gm->get<PermData>().setRatedUs();
        gm->get<PermData>().rateUsClicked = true;
    }
    OutsideLinks::open("storePageUrl");
}

void GameButtonsManager::closeRateUs() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->get<PermData>().rateUsClicked = true;
    if (rateUsPanel) rateUsPanel->setActive(false);
}

void GameButtonsManager::start() {
    GlobalManager* gm = GlobalManager::instance;
    // Only LocalConsent takes a form presenter; with another consent service the cast gives null
    // and the panel is not offered to the launch from here.
    if (auto* local = dynamic_cast<LocalConsent*>(&Services::consent())) {
        // The presenter is held by a service that can outlive this component, so it carries a weak
        // flag as well as `this`. The test inside covers both cases: the flag is gone with the
        // component, or it still exists but onDestroy has set it to false. In either case the
        // launch gets an error text and `this` is not touched.
        std::weak_ptr<bool> alive = alive_;
        local->setFormPresenter([this, alive](LocalConsent::Done answered) {
            if (alive.expired() || !*alive.lock()) {
                answered(std::string("the consent question is gone with its scene"));
                return;
            }
            askConsentAtLaunch(std::move(answered));
        });
    }
    // The menu canvas stands in only when the scene named no main_. Without either, main_ stays
    // null, and the back key then treats the menu as not open.
    if (!main_ && gm) main_ = gm->mainmenuAreaCanvas;
    // The house-finished panels are the animator's first two house panels.
    if (gm) {
        if (!hanefinishPanel) hanefinishPanel = gm->get<AnimationManager>().haneFinishArea;
        if (!hanefinish2Panel) hanefinish2Panel = gm->get<AnimationManager>().haneFinishArea2;
    }
    // Last resort after the scene's own reference and the animator's panel: a lookup by object
    // name. The order matters, as each step runs only if the pointer is still null.
    if (!hanefinishPanel) hanefinishPanel = scene().findByName("haneFinishArea");
    if (!hanefinish2Panel) hanefinish2Panel = scene().findByName("haneFinishArea2");
    // Cleared first so that running start() again does not collect the same panels twice. Names
    // that are not found are left out.
    otherPanels_.clear();
    for (const char* name : kOtherPanels)
        if (SceneObject* o = scene().findByName(name)) otherPanels_.push_back(o);
    fillOtherGames();
    // Only the Back kind is acted on; other key events pass through this listener without effect.
    engine().keys().addListener(this, [this](const KeyEvent& e) {
        if (e.kind == KeyEvent::Kind::Back) quitAction(true);
    });
}

// Gives the tail of event names: with an empty scene prefix, shuffle logs "gp_shuffle_click_TR".
std::string GameButtonsManager::eventSuffix() const {
    std::string prefix = language_rules::scenePrefix(engine());
    return prefix.empty() ? std::string("TR") : prefix;
}

// An empty argument gives null without a warning, and the hide that follows then does nothing.
// Other arguments go through find() first; if that fails, a plain name is searched for by object
// name, while an argument starting with "@" is not tried again. The empty test must stay first,
// since arg[0] is read further down.
SceneObject* GameButtonsManager::panelFromArg(const std::string& arg) const {
    if (arg.empty()) return nullptr;
    SceneObject* o = scene().find(arg);
    if (!o && arg[0] != '@') o = scene().findByName(arg);
    if (!o) Log::warn("GameButtonsManager: no panel '" + arg + "' to close");
    return o;
}

SceneObject* GameButtonsManager::backOfMain() const {
    return main_ ? main_->findChild("back") : nullptr;
}

// Prefers the screen GlobalManager names itself and falls back to a child of the menu canvas. The
// result can be null, which show() and hide() accept.
SceneObject* GameButtonsManager::mainScreenObject() const {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return nullptr;
    if (gm->mainScreen) return gm->mainScreen;
    // Without its own name the menu's central screen is "main" of the menu canvas.
    return gm->mainmenuAreaCanvas ? gm->mainmenuAreaCanvas->findChild("main") : nullptr;
}

// Switches the four corner buttons together, so a sub-screen cannot leave some of them behind.
// digeroyunlarButton is not part of the group and keeps its state.
void GameButtonsManager::showCornerButtons(bool on) {
    for (SceneObject* o : {languageButton, settingsButton, messageButton, mainShareButton})
        if (o) o->setActive(on);
}

// --- play screen ---

void GameButtonsManager::nextLevel() {
    if (GlobalManager::instance) GlobalManager::instance->nextLevel();
}

void GameButtonsManager::shuffle() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    // Only the event is wrapped in ignoreFailure; the shuffle stands outside it, so its own errors
    // are not covered by that wrapper. ipucu() follows the same pattern.
    ignoreFailure([&] { gm->logEvent("gp_shuffle_click_" + eventSuffix()); });
    gm->shuffle();
}

void GameButtonsManager::ipucu() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    ignoreFailure([&] { gm->logEvent("gp_bulb_click_" + eventSuffix()); });
    gm->get<IpucuManager>().useIpucu();
}

void GameButtonsManager::closeEndSet() {
    if (GlobalManager::instance) GlobalManager::instance->endSetCounterClose();
}

// --- back key and quitting ---

void GameButtonsManager::quitAction(bool byBackButton) {
    // The launch waits on the consent question: the back key answers it like its close button,
    // rather than hiding it and leaving the loading panel up for good.
    if (launchConsent_) {
        consentNo();
        return;
    }
    GlobalManager* gm = GlobalManager::instance;
    // A full-screen ad owns the back key, as its own close button does (a video left early
    // pays nothing; an interstitial waits for its countdown): nothing behind it moves.
    if (gm && gm->get<AdmostManager>().adOnScreen()) {
        gm->get<AdmostManager>().closeHouseAd();
        return;
    }
    // A copy, because the panels added below are for this press only; appending to otherPanels_
    // itself would make it grow with each press. Entries may be null.
    std::vector<SceneObject*> plain = otherPanels_;
    for (SceneObject* o : {savePanel, bizeYazinPanel, rateUsPanel, settings, language, consent,
                           digeroyunlarPanel, shareSheet})
        plain.push_back(o);
    if (gm) plain.push_back(gm->gameInfoBox);
    // These screens, the gift popup and diamondArea are kept out of `plain` because hiding them is
    // not enough: the screens need backToMain to restore the menu, and the popups close through
    // methods that do more than hide.
    SceneObject* hane = gm ? gm->haneScreen : nullptr;
    SceneObject* depot = gm ? gm->bilgiDeposuScreen : nullptr;
    SceneObject* giftPopup = gm ? gm->get<GiftManager>().popup() : nullptr;
    // The inbox is a sub-screen like the info depot: the back key leaves it the same way.
    SceneObject* inbox = gm ? gm->inboxScreen : nullptr;

    // Decided before anything is hidden, since hiding changes the answers. If nothing is open the
    // press belongs to the screen underneath; otherwise it is spent on closing panels. With only
    // the settings open over the menu, for example, this press hides them and the menu stays as it
    // was.
    bool anyOpen =
        isOpen(hane) || isOpen(depot) || isOpen(inbox) || isOpen(giftPopup) || isOpen(diamondArea);
    for (SceneObject* o : plain) anyOpen = anyOpen || isOpen(o);
    if (!anyOpen) {
        backButtonHandler(byBackButton);
        return;
    }
    // The contact form closes first, and only it, when it is open over the inbox.
    if (isOpen(bizeYazinPanel)) {
        closeBizeYazinPanel();
        return;
    }
    // All the open plain panels close on one press, not one per press, and hiding those already
    // closed changes nothing.
    for (SceneObject* o : plain) hide(o);
    if (isOpen(diamondArea)) closeDiamondPopup();
    if (isOpen(giftPopup)) closeDiamondPopupNew();
    if (isOpen(hane) || isOpen(depot) || isOpen(inbox)) backToMain();
    // The contact form goes back to its resting state with the panel that owns it.
    closeBizeYazinPanel();
}

void GameButtonsManager::backButtonHandler(bool) {
    GlobalManager* gm = GlobalManager::instance;
    // The menu is tested before the play screen and returns in either case, so a back press on the
    // menu cannot fall through and leave a game.
    if (isOpen(main_)) {
        // The back key never asks to leave the game; only the menu's own button does.
        if (isOpen(quitpanelMain)) hide(quitpanelMain);
        return;
    }
    if (gm && isOpen(gm->gameAreaCanvas)) {
        // The house-finished panels stay for their own buttons, the library one too (its
        // house change would otherwise finish behind the menu).
        SceneObject* library = gm->get<AnimationManager>().haneFinishArea3;
        // Any of these four panels keeps the player on the play screen, and only quitpanel is
        // hidden. With just a house-finished panel open the press therefore changes nothing; with
        // none of them open it leaves for the menu at once.
        if (isOpen(quitpanel) || isOpen(hanefinishPanel) || isOpen(hanefinish2Panel) ||
            isOpen(library))
            hide(quitpanel);
        else
            quitYes();
    }
}

void GameButtonsManager::quitYes() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    // What the last answer started finishes here, not behind the menu.
    gm->settleAnswerFlow();
    // Cleared on the way out so that the daily puzzle no longer counts as active once the menu is
    // up; backToMain clears the same flag.
    gm->get<DailyPuzzleManager>().dailyPuzzleActivated = false;
    // The alert raised here stays until haneScreen() hides it when the player opens that screen.
    show(gm->haneAlert);
    hide(quitpanel);
    gm->mainMenu();
}

void GameButtonsManager::quitNo(SceneObject* panel) {
    hide(panel);
}

// --- screens of the main menu ---

void GameButtonsManager::haneScreen() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    hide(gm->haneAlert);
    // The screen is prepared before it is shown, and the menu's central screen is hidden in
    // between, so the two are not up together.
    gm->initHaneScreen();
    hide(mainScreenObject());
    show(gm->haneScreen);
    // The buttons come last, after the screens have been swapped, so a failure here cannot stop
    // the swap.
    logFailure("ERR: ", [&] {
        show(backOfMain());
        showCornerButtons(false);
    });
}

void GameButtonsManager::backToMain() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    // find() may return null, unlike the references from get(), so each later use of the daily
    // puzzle manager is guarded.
    DailyPuzzleManager* daily = gm->find<DailyPuzzleManager>();
    // Back from the stamp collection lands on the calendar it was opened from.
    if (daily && isOpen(daily->collectionArea)) {
        hide(daily->collectionArea);
        daily->enterDailyPuzzleAreaButton();
        return;
    }
    // Reached only when the stamp collection is not open. Opened from the calendar, the collection
    // needs two steps to reach the menu: the first returns to the calendar, the next comes through
    // here.
    if (daily) {
        daily->checkButtonAlert();
        daily->dailyPuzzleActivated = false;
    }
    gm->get<ScoreManager>().updateScore(true);
    // Undoes what haneScreen() did to the buttons: corner buttons on, "back" off. A sub-screen
    // that changes them the same way is restored here too.
    ignoreFailure([&] {
        showCornerButtons(true);
        hide(backOfMain());
    });
    gm->get<AdmostManager>().hideBanner();
    // The central screen is shown first and the sub-screens are then all hidden, whichever one was
    // open, so callers need not say where they came from.
    show(mainScreenObject());
    hide(gm->haneScreen);
    if (daily) hide(daily->dailyPuzzleArea);
    hide(gm->inboxScreen);
    hide(gm->bilgiDeposuScreen);
    closeBizeYazinPanel();
}

// --- the main menu's exit question ---

void GameButtonsManager::openQuitPanelMain() {
    show(quitpanelMain);
}

void GameButtonsManager::quitYesMain() {
    hide(quitpanelMain);
    Log::info("the player leaves the game");
    engine().requestQuit();
}

// --- settings, language and consent ---

void GameButtonsManager::openSettings() {
    // Refreshed before the panel appears, because the sound may have been switched elsewhere since
    // it was last open.
    refreshSettingsSound();
    show(settings);
}

void GameButtonsManager::settingsSoundToggle() {
    GlobalManager* gm = GlobalManager::instance;
    // The switch changes the stored state first; the refresh then reads it back instead of
    // assuming what it became.
    if (gm) gm->get<PermData>().soundSet();
    refreshSettingsSound();
}

void GameButtonsManager::refreshSettingsSound() {
    GlobalManager* gm = GlobalManager::instance;
    SceneObject* row = settings ? settings->findChild("soundSettingButton") : nullptr;
    // Without a settings panel, its sound row or the manager there is nothing to draw. The text
    // and the icon are looked up separately, so a row that lacks one still updates the other.
    if (!row || !gm) return;
    const bool on = gm->soundsOn();
    if (SceneObject* t = row->findChild("soundSettingText"))
        if (auto* label = t->getComponent<Label>())
            label->setText(on ? LanguageManager::getAcik() : LanguageManager::getKapali());
    if (SceneObject* i = row->findChild("soundSettingIcon"))
        if (auto* image = i->getComponent<Image>())
            image->setSprite(on ? "art/ui/sound_on.svg" : "art/ui/sound_off.svg");
}

void GameButtonsManager::closeSettings() {
    hide(settings);
}

void GameButtonsManager::languageShow() {
    show(language);
}

void GameButtonsManager::languageClose() {
    hide(language);
}

void GameButtonsManager::languageGo(const std::string& code) {
    // The position of the old language is already stored after every answer; the loader
    // rebuilds everything from the stored state in the new language.
    engine().prefs().setString(language_rules::kStoredCodeKey, code);
    Log::info("language changed to " + code + "; restarting");
    engine().scenes().loadAsync("Loader");
}

void GameButtonsManager::consentShow() {
    show(consent);
}

// Calls `answered` at once if an answer is stored (no error) or the scene has no panel (an error
// text). Otherwise it keeps the callback and shows the panel; consentAnswer or onDestroy then
// calls it. Whatever the path, the launch hears back, which it needs in order to go on.
void GameButtonsManager::askConsentAtLaunch(
    std::function<void(std::optional<std::string>)> answered) {
    GlobalManager* gm = GlobalManager::instance;
    // Asked once: a stored answer stands until the player changes it in the settings.
    if (gm && gm->get<PermData>().isConsentResponsed()) {
        answered(std::nullopt);
        return;
    }
    if (!consent) {
        answered(std::string("the scene has no consent question"));
        return;
    }
    launchConsent_ = std::move(answered);
    // Climbs to the root of the panel's tree. If the panel is deeper than a direct child, it moves
    // under the root, with its old parent and position kept for the way back. A panel already
    // directly under the root, or itself the root, stays where it is and consentHome_ remains
    // null.
    SceneObject* top = consent;
    while (top->parent()) top = top->parent();
    if (consent->parent() && consent->parent() != top) {
        consentHome_ = consent->parent();
        consentIndex_ = consent->siblingIndex();
        consent->setParent(top);
    }
    show(consent);
}

// Shared end of both uses of the panel, with 1 for yes and 0 for no. The answer is stored before
// anyone is told, so whatever runs next can read it.
void GameButtonsManager::consentAnswer(int value) {
    hide(consent);
    GlobalManager* gm = GlobalManager::instance;
    if (gm) gm->get<PermData>().setConsent(value);
    // Set only if the launch moved the panel. The parent must come back before the index, because
    // the index counts among that parent's children. Clearing consentHome_ keeps a later answer
    // from the settings from moving the panel again.
    if (consentHome_) {
        consent->setParent(consentHome_);
        consent->setSiblingIndex(static_cast<size_t>(consentIndex_));
        consentHome_ = nullptr;
    }
    if (launchConsent_) {
        // The launch goes on; the ad layer starts there.
        auto answered = std::move(launchConsent_);
        // The member is emptied before the call, since a moved-from std::function has no specified
        // content. This way the callback runs once, and the back key no longer takes the launch
        // branch.
        launchConsent_ = nullptr;
        answered(std::nullopt);
        return;
    }
    // Reached only for an answer given outside the launch, where nobody else is waiting to start
    // the ad layer.
    if (gm) gm->get<AdmostManager>().init();
}

// --- outside links ---

void GameButtonsManager::privacyPolicyOrvan() {
    OutsideLinks::open("privacyPageUrl");
}

void GameButtonsManager::termsAndConditionOrvan() {
    ServiceSettings s = ServiceSettings::load();
    // The terms live on the privacy page unless the install names a page of their own.
    OutsideLinks::open(s, s.has("termsPageUrl") ? "termsPageUrl" : "privacyPageUrl");
}

void GameButtonsManager::openLicence() {
    OutsideLinks::open("licencePageUrl");
}

void GameButtonsManager::openFacebook() {
    if (GlobalManager* gm = GlobalManager::instance) gm->logEvent("c_click_facebook");
    OutsideLinks::open("facebookPageUrl");
}

void GameButtonsManager::openInstagram() {
    if (GlobalManager* gm = GlobalManager::instance) gm->logEvent("c_click_instagram");
    // The button with an event and the one without share goToInstagram(), so the page is opened in
    // one place.
    goToInstagram();
}

void GameButtonsManager::goToInstagram() {
    OutsideLinks::open("instagramPageUrl");
}

void GameButtonsManager::openTwitter() {
    if (GlobalManager* gm = GlobalManager::instance) gm->logEvent("c_click_twitter");
    // No page unless the install names one.
    ServiceSettings s = ServiceSettings::load();
    if (!OutsideLinks::address(s, "twitterPageUrl").empty())
        OutsideLinks::open(s, "twitterPageUrl");
}

void GameButtonsManager::SendEmail() {
    ServiceSettings s = ServiceSettings::load();
    std::string address = OutsideLinks::address(s, "contactAddress");
    // Without a contact address no mail program is started; the player sees nothing and the log
    // names the setting to fill in.
    if (address.empty()) {
        Log::info("no contact address is set (\"contactAddress\")");
        return;
    }
    if (!Device::openUrl(OutsideLinks::mailto(address, "Contact - Quillmere", "")))
        Log::warn("the mail program cannot be opened");
}

// --- the maker's other games ---

void GameButtonsManager::fillOtherGames() {
    if (!digeroyunlarPanel) return;
    SceneObject* list = digeroyunlarPanel->findPath("box/list");
    // The entry in the scene is the template for the cards and is itself left as it is.
    SceneObject* entry = list ? list->findChild("gameEntry") : nullptr;
    SceneObject* empty = digeroyunlarPanel->findPath("box/digerOyunYok");
    nlohmann::json games = ServiceSettings::load().getJson("otherGames");
    // Counts the cards and also serves as the next index into otherGames_, so both must grow
    // together, and only for accepted entries.
    int shown = 0;
    if (list && entry && games.is_array()) {
        for (const nlohmann::json& g : games) {
            // is_object() must come first, because value() throws on anything that is not an
            // object. A missing key yields a null value, which is not a string and so is refused
            // as well.
            if (!g.is_object() || !g.value("name", nlohmann::json()).is_string() ||
                !g.value("url", nlohmann::json()).is_string()) {
                Log::warn("settings: an entry of \"otherGames\" needs a name and a url");
                continue;
            }
            SceneObject* card = scene().instantiate(*entry, list);
            // Switched on explicitly, so the copy shows even when the template is kept inactive.
            card->setActive(true);
            if (auto* label = card->getComponentInChildren<Label>())
                label->setText(g["name"].get<std::string>());
            if (auto* button = card->getComponent<Button>()) {
                // A copy of the counter, taken because `shown` goes on changing and is gone when
                // the click comes. With entries A, B (no url) and C, A gets 0 and C gets 1,
                // matching their places in otherGames_.
                int at = shown;
                button->addListener(ButtonEvent::Click, [this, at](Button&) { openOtherGame(at); });
            }
            otherGames_.push_back(g["url"].get<std::string>());
            ++shown;
        }
    }
    // The notice also appears when the setting is not an array or when the list or its template is
    // absent, since no card is made then.
    if (empty) empty->setActive(shown == 0);
}

void GameButtonsManager::openDigeroyunlarPanel() {
    show(digeroyunlarPanel);
}

void GameButtonsManager::closeDigeroyunlarPanel() {
    hide(digeroyunlarPanel);
}

void GameButtonsManager::openOtherGame(int index) {
    // An index outside the list is ignored: with two games, 0 and 1 open a page and 2 does
    // nothing. The negative test comes before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= otherGames_.size()) return;
    if (!Device::openUrl(otherGames_[static_cast<size_t>(index)]))
        Log::warn("the store page of another game cannot be opened");
}

void GameButtonsManager::closeGamePopup() {
    if (GlobalManager* gm = GlobalManager::instance) hide(gm->gameInfoBox);
}

// --- test operations ---

void GameButtonsManager::onDestroy() {
    loadBlocker.stop();
    msgBlocker.stop();
    *alive_ = false;
    if (launchConsent_) {
        auto answered = std::move(launchConsent_);
        launchConsent_ = nullptr;
        answered(std::string("the consent question closed unanswered"));
    }
    if (connectionTest_) engine().http().cancel(connectionTest_);
    connectionTest_ = 0;
}

// With `api` empty and getBasics at its default, the requested path is "/api/basic/start/get" on
// the configured host. The outcome is written to the test label if there is one: "Connected!",
// "ERR:" with the response's error, or "Err: " when preparing the request throws.
void GameButtonsManager::startProcess() {
    auto say = [this](const std::string& text) {
        SceneObject* t = testArea ? testArea->findChild("text") : nullptr;
        if (auto* label = t ? t->getComponent<Label>() : nullptr) label->setText(text);
    };
    try {
        std::string base = api;
        if (base.empty())
            base = "http://" + ServiceSettings::load().getString("serverHost", "127.0.0.1") +
                   ":6087/api";
        // One test at a time: a second press cancels the first, so an old reply cannot overwrite
        // the newer result. A zero connectionTest_ means none is running.
        if (connectionTest_) engine().http().cancel(connectionTest_);
        connectionTest_ =
            engine().http().get(base + getBasics, 3.0, [this, say](const HttpResponse& r) {
                connectionTest_ = 0;
                say(r.ok ? std::string("Connected!") : "ERR:" + r.error);
            });
    } catch (const std::exception& e) {
        say(std::string("Err: ") + e.what());
    }
}

void GameButtonsManager::resetData() {
    // Must finish before the restart, because the loader scene builds the game again from what is
    // stored.
    DataRemover::eraseAll(engine());
    Log::info("DATA REMOVED!");
    restart();
}

void GameButtonsManager::restart() {
    engine().scenes().loadAsync("Loader");
}

void GameButtonsManager::sonHaneTest() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    const int house =
        QuestionBase::kLastFirstFileHouse + static_cast<int>(gm->get<QuestionBase>().data2.size());
    // Stays 0 if the count cannot be read, so an exception ends in the same warning as a house
    // without questions and the player's position is left alone.
    int count = 0;
    try {
        count = gm->get<QuestionBase>().getQuestionCount(house);
    } catch (const std::exception&) {
    }
    if (count <= 0) {
        Log::warn("sonHaneTest: house " + std::to_string(house) + " has no questions");
        return;
    }
    gm->get<PermData>().currentLevelNo = house;
    // Indices start at 0, so a house with 10 questions is entered at index 9. Only the position is
    // set here; no scene is loaded.
    gm->get<PermData>().currentQuestionIndex = count - 1;
}

}  // namespace qm
