// The save-and-load panel: registering an e-mail, loading a saved game, and the attempt limit
// shared by the two forms.
#include <algorithm>
#include <cctype>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "lang/language_manager.hpp"
#include "net/game_data_network.hpp"
#include "persistence/perm_data.hpp"
#include "ui/form_fields.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm {

namespace {

// Yellow is for refusals and failures, green for progress and success; formAlert() picks one by
// its warning flag.
constexpr Color kWarn = Color::rgb(255, 255, 0);
constexpr Color kBusy = Color::rgb(0, 255, 0);

using form::child;
using form::input;
using form::setActive;
using form::trimmed;

}  // namespace

SceneObject* GameButtonsManager::saveArea(const char* name) const {
    return child(savePanel, (std::string("Image/") + name).c_str());
}

// Shared by the contact form and both save forms: area is any object with a child "alert", and
// without one nothing is shown.
void GameButtonsManager::formAlert(SceneObject* area, const std::string& text, bool warning) {
    SceneObject* alert = child(area, "alert");
    if (!alert) return;
    alert->setActive(true);
    if (auto* l = alert->getComponent<Label>()) {
        l->setText(text);
        l->setColor(warning ? kWarn : kBusy);
    }
    if (!warning) return;
    // A short zoom draws the eye to a refusal.
    TweenManager& tw = engine().tweens();
    // A second refusal within the 0.25 seconds of the zoom has to start from scale 1: the old
    // tween is ended first, then the scale is set back, or the two would both drive it.
    tw.killTarget(alert, true);
    alert->setScale({1.f, 1.f});
    auto seq = tw.sequence();
    seq->append(tw.scale(*alert, 1.1f, 0.1));
    seq->append(tw.scale(*alert, 1.f, 0.15));
}

// The names are compared by content, and one that isn't in the list hides all four areas. The
// panel itself is switched on as well, so a caller that wants it hidden must do that afterwards.
void GameButtonsManager::showSaveAreaOnly(const char* name) {
    setActive(savePanel, true);
    for (const char* area : {"enterance", "kaydetarea", "yuklearea", "savedarea"})
        setActive(saveArea(area), std::string(area) == name);
}

void GameButtonsManager::openSavePanel() {
    PermData* pd = GlobalManager::instance ? GlobalManager::instance->find<PermData>() : nullptr;
    // The stored password decides, not the e-mail; a blank one counts as none.
    if (pd && pd->password && !trimmed(*pd->password).empty())
        openSavePanelSaved();
    else
        openSavePanelEnterance();
}

void GameButtonsManager::openSavePanelEnterance() {
    showSaveAreaOnly("enterance");
}
void GameButtonsManager::openSavePanelKaydetArea() {
    showSaveAreaOnly("kaydetarea");
}
void GameButtonsManager::openSavePanelYukleArea() {
    showSaveAreaOnly("yuklearea");
}

void GameButtonsManager::openSavePanelSaved() {
    showSaveAreaOnly("savedarea");
    PermData* pd = GlobalManager::instance ? GlobalManager::instance->find<PermData>() : nullptr;
    SceneObject* saved = saveArea("savedarea");
    // A missing value is written as an empty text, so nothing from an earlier showing stays in the
    // label. A missing label is passed over.
    auto put = [&](const char* name, const std::string& text) {
        SceneObject* o = child(saved, name);
        if (auto* l = o ? o->getComponent<Label>() : nullptr) l->setText(text);
    };
    // Both come from the stores: the password from the encrypted one.
    put("emailval", pd && pd->email ? *pd->email : std::string());
    put("passwordval", pd && pd->password ? *pd->password : std::string());
}

// Covers and messages go, but blocked and loadGameAttemptCount stay: closing and reopening the
// panel doesn't end a block, and the next press is refused again.
void GameButtonsManager::closeSavePanel() {
    for (const char* area : {"kaydetarea", "yuklearea"}) {
        setActive(child(saveArea(area), "disabled"), false);
        setActive(child(saveArea(area), "alert"), false);
    }
    showSaveAreaOnly("enterance");
    // Has to be last, since showSaveAreaOnly() has just switched the panel on.
    setActive(savePanel, false);
}

// The gate both actions pass first: true means the press was refused and the refusal is already on
// screen. The count it tests is raised in loadGameAction(), and at the limit the save form is held
// too.
bool GameButtonsManager::refuseTooManyAttempts(SceneObject* area) {
    if (loadGameAttemptCount < kLoadAttempts) return false;
    setActive(child(area, "disabled"), true);
    formAlert(area, LanguageManager::getCokFazlaHataliDeneme(), true);
    // One countdown serves both forms, so a press on the other one during a block shows the
    // refusal there without restarting it.
    if (!blocked) {
        blocked = true;
        Log::debug("Block Process");
        loadBlocker.stop();
        auto left = std::make_shared<int>(kBlockSeconds);
        loadBlocker = engine().scheduler().everySecond(
            [this, left] {
                if (--*left > 0) return;
                loadBlocker.stop();
                blocked = false;
                loadGameAttemptCount = 0;
            },
            this);
    }
    return true;
}

// The answer of the gate is dropped, so below the limit this does nothing at all.
void GameButtonsManager::saveGameTooManyAttempt() {
    refuseTooManyAttempts(saveArea("kaydetarea"));
}

void GameButtonsManager::loadGameTooManyAttempt() {
    refuseTooManyAttempts(saveArea("yuklearea"));
}

void GameButtonsManager::saveGameAction() {
    SceneObject* area = saveArea("kaydetarea");
    if (refuseTooManyAttempts(area)) return;
    InputField* field = input(area, "InputField");
    const std::string email = trimmed(field ? field->text() : std::string());
    Log::debug("Email: " + email);
    if (email.empty() || email.find('@') == std::string::npos) {
        formAlert(area, LanguageManager::getTumAlanlariDoldur(), true);
        return;
    }
    GameDataNetwork* net = GameDataNetwork::find(scene());
    if (!net) {
        saveGameActionError();
        return;
    }
    formAlert(area, LanguageManager::getKaydediliyor(), false);
    setActive(child(area, "disabled"), true);
    // The form is covered before the request goes out, so the handlers below can uncover it even
    // if the answer comes at once.
    net->createNewPlayer(email);
    if (field) field->setText({});
}

void GameButtonsManager::loadGameAction() {
    SceneObject* area = saveArea("yuklearea");
    if (refuseTooManyAttempts(area)) return;
    // Raised before the fields are checked, so an incomplete form uses up an attempt too.
    ++loadGameAttemptCount;
    InputField* emailField = input(area, "email");
    InputField* passwordField = input(area, "sifre");
    const std::string email = trimmed(emailField ? emailField->text() : std::string());
    const std::string password = trimmed(passwordField ? passwordField->text() : std::string());
    if (email.empty() || password.empty() || email.find('@') == std::string::npos) {
        formAlert(area, LanguageManager::getTumAlanlariDoldur(), true);
        return;
    }
    GameDataNetwork* net = GameDataNetwork::find(scene());
    if (!net) {
        loadGameActionError();
        return;
    }
    formAlert(area, LanguageManager::getYukleniyor(), false);
    setActive(child(area, "disabled"), true);
    // The values were copied above, so the inputs can be emptied now; after a failure the player
    // types both again.
    if (emailField) emailField->setText({});
    if (passwordField) passwordField->setText({});
    net->loadPlayerData(email, password, false);
}

// Like the other failure handlers, this lifts the cover so the player can correct the entry and
// press again.
void GameButtonsManager::saveGameActionEmailAlreadyExists() {
    SceneObject* area = saveArea("kaydetarea");
    setActive(child(area, "disabled"), false);
    formAlert(area, LanguageManager::getZatenKayitli(), true);
}

void GameButtonsManager::saveGameActionError() {
    SceneObject* area = saveArea("kaydetarea");
    setActive(child(area, "disabled"), false);
    formAlert(area, LanguageManager::getKayitYapilamadi(), true);
}

void GameButtonsManager::loadGameActionNoSuchEmail() {
    SceneObject* area = saveArea("yuklearea");
    setActive(child(area, "disabled"), false);
    formAlert(area, LanguageManager::getYanlisSifreEmail(), true);
}

// Also reached straight from loadGameAction() when the scene has no network object, before any
// cover was put up.
void GameButtonsManager::loadGameActionError() {
    SceneObject* area = saveArea("yuklearea");
    setActive(child(area, "disabled"), false);
    formAlert(area, LanguageManager::getYuklenemedi(), true);
}

void GameButtonsManager::loadGameActionSuccess() {
    restart();
}

// openSavePanelSaved() isn't registered: it is reached through openSavePanel(), which checks for a
// stored password first.
void GameButtonsManager::registerSaveHandlers(HandlerRegistry& h) {
    h.add(*this, "openSavePanel", [this] { openSavePanel(); });
    h.add(*this, "openSavePanelEnterance", [this] { openSavePanelEnterance(); });
    h.add(*this, "openSavePanelKaydetArea", [this] { openSavePanelKaydetArea(); });
    h.add(*this, "openSavePanelYukleArea", [this] { openSavePanelYukleArea(); });
    h.add(*this, "closeSavePanel", [this] { closeSavePanel(); });
    h.add(*this, "saveGameAction", [this] { saveGameAction(); });
    h.add(*this, "loadGameAction", [this] { loadGameAction(); });
}

}  // namespace qm
