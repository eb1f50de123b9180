#include "ui/game_buttons_manager.hpp"

#include <exception>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "game/animation_manager.hpp"
#include "game/global_manager.hpp"
#include "game/ipucu_manager.hpp"
#include "lang/language_rules.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/score_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/service_settings.hpp"

namespace qm {

namespace {

bool isOpen(const SceneObject* panel) {
    return panel && panel->activeInHierarchy();
}

void hide(SceneObject* o) {
    if (o) o->setActive(false);
}

void show(SceneObject* o) {
    if (o) o->setActive(true);
}

// Panels that belong to other managers; the back key closes them too.
constexpr const char* kOtherPanels[] = {"diamondArea",     "diamondAreaADS", "giftInfo",
                                        "bfNoInternetBox", "nickArea",       "scoreboardArea"};

}  // namespace

void GameButtonsManager::readFields(FieldReader& f) {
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
             {"hanefinish2Panel", &hanefinish2Panel}})
        f.ref(name, *slot, true);
}

void GameButtonsManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "nextLevel", [this] { nextLevel(); });
    h.add(*this, "shuffle", [this] { shuffle(); });
    h.add(*this, "ipucu", [this] { ipucu(); });
    h.add(*this, "closeEndSet", [this] { closeEndSet(); });
    h.add(*this, "openQuitPanel", [this] { openQuitPanel(); });
    h.add(*this, "quitYes", [this] { quitYes(); });
    h.add(*this, "quitAction_2", [this] { quitAction_2(); });
    h.add(*this, "quitNo", [this](const std::string& arg) { quitNo(panelFromArg(arg)); });
    h.add(*this, "quitNoMain", [this](const std::string& arg) { quitNoMain(panelFromArg(arg)); });
    h.add(*this, "closePanel", [this](const std::string& arg) { closePanel(panelFromArg(arg)); });
    h.add(*this, "haneScreen", [this] { haneScreen(); });
    h.add(*this, "backToMain", [this] { backToMain(); });
    h.add(*this, "rateUs", [this] { rateUs(); });
    h.add(*this, "closeRateUs", [this] { closeRateUs(); });
}

void GameButtonsManager::rateUs() {
    if (rateUsPanel) rateUsPanel->setActive(false);
    GlobalManager* gm = GlobalManager::instance;
    if (gm && gm->permData) {
        gm->permData->setRatedUs();
        gm->permData->rateUsClicked = true;
    }
    std::string page = ServiceSettings::load().getString("storePageUrl");
    if (page.empty()) {
        Log::info("rate us: no store page is set (\"storePageUrl\")");
    } else if (!Device::openUrl(page)) {
        Log::warn("rate us: the store page cannot be opened");
    }
}

void GameButtonsManager::closeRateUs() {
    GlobalManager* gm = GlobalManager::instance;
    if (gm && gm->permData) gm->permData->rateUsClicked = true;
    if (rateUsPanel) rateUsPanel->setActive(false);
}

void GameButtonsManager::start() {
    GlobalManager* gm = GlobalManager::instance;
    if (!main_ && gm) main_ = gm->mainmenuAreaCanvas;
    // The house-finished panels are the animator's first two house panels.
    if (gm && gm->animationManager) {
        if (!hanefinishPanel) hanefinishPanel = gm->animationManager->haneFinishArea;
        if (!hanefinish2Panel) hanefinish2Panel = gm->animationManager->haneFinishArea2;
    }
    if (!hanefinishPanel) hanefinishPanel = scene().findByName("haneFinishArea");
    if (!hanefinish2Panel) hanefinish2Panel = scene().findByName("haneFinishArea2");
    otherPanels_.clear();
    for (const char* name : kOtherPanels)
        if (SceneObject* o = scene().findByName(name)) otherPanels_.push_back(o);
    engine().keys().addListener(this, [this](const KeyEvent& e) {
        if (e.kind == KeyEvent::Kind::Back) quitAction(true);
    });
}

std::string GameButtonsManager::eventSuffix() const {
    std::string prefix = language_rules::scenePrefix(engine());
    return prefix.empty() ? std::string("TR") : prefix;
}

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

SceneObject* GameButtonsManager::mainScreenObject() const {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return nullptr;
    if (gm->mainScreen) return gm->mainScreen;
    // Without its own name the menu's central screen is "main" of the menu canvas.
    return gm->mainmenuAreaCanvas ? gm->mainmenuAreaCanvas->findChild("main") : nullptr;
}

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
    ignoreFailure([&] { gm->logEvent("gp_shuffle_click_" + eventSuffix()); });
    gm->shuffle();
}

void GameButtonsManager::ipucu() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    ignoreFailure([&] { gm->logEvent("gp_bulb_click_" + eventSuffix()); });
    if (gm->ipucuManager) gm->ipucuManager->useIpucu();
}

void GameButtonsManager::closeEndSet() {
    if (GlobalManager::instance) GlobalManager::instance->endSetCounterClose();
}

// --- back key and quitting ---

void GameButtonsManager::quitAction(bool byBackButton) {
    GlobalManager* gm = GlobalManager::instance;
    std::vector<SceneObject*> plain = otherPanels_;
    for (SceneObject* o : {savePanel, bizeYazinPanel, rateUsPanel, settings, language})
        plain.push_back(o);
    if (gm) plain.push_back(gm->gameInfoBox);
    SceneObject* hane = gm ? gm->haneScreen : nullptr;
    SceneObject* depot = gm ? gm->bilgiDeposuScreen : nullptr;

    bool anyOpen = isOpen(hane) || isOpen(depot);
    for (SceneObject* o : plain) anyOpen = anyOpen || isOpen(o);
    if (!anyOpen) {
        backButtonHandler(byBackButton);
        return;
    }
    for (SceneObject* o : plain) hide(o);
    if (isOpen(hane) || isOpen(depot)) backToMain();
    // The contact form goes back to its resting state with the panel that owns it.
    hide(bizeYazinPanel);
}

void GameButtonsManager::backButtonHandler(bool) {
    GlobalManager* gm = GlobalManager::instance;
    if (isOpen(main_)) {
        // The back key never asks to leave the game; only the menu's own button does.
        if (isOpen(quitpanelMain)) hide(quitpanelMain);
        return;
    }
    if (gm && isOpen(gm->gameAreaCanvas)) {
        // The house-finished panels stay for their own buttons, the library one too (its
        // house change would otherwise finish behind the menu).
        SceneObject* library =
            gm->animationManager ? gm->animationManager->haneFinishArea3 : nullptr;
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
    if (gm->dailyPuzzleManager) gm->dailyPuzzleManager->dailyPuzzleActivated = false;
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
    gm->initHaneScreen();
    hide(mainScreenObject());
    show(gm->haneScreen);
    logFailure("ERR: ", [&] {
        show(backOfMain());
        showCornerButtons(false);
    });
}

void GameButtonsManager::backToMain() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    DailyPuzzleManager* daily = gm->dailyPuzzleManager;
    // Back from the stamp collection lands on the calendar it was opened from.
    if (daily && isOpen(daily->collectionArea)) {
        hide(daily->collectionArea);
        daily->enterDailyPuzzleAreaButton();
        return;
    }
    if (daily) {
        daily->checkButtonAlert();
        daily->dailyPuzzleActivated = false;
    }
    if (gm->scoreManager) gm->scoreManager->updateScore(true);
    ignoreFailure([&] {
        showCornerButtons(true);
        hide(backOfMain());
    });
    if (gm->admostManager) gm->admostManager->hideBanner();
    show(mainScreenObject());
    hide(gm->haneScreen);
    if (daily) hide(daily->dailyPuzzleArea);
    hide(gm->inboxScreen);
    hide(gm->bilgiDeposuScreen);
    hide(bizeYazinPanel);
}

}  // namespace qm
