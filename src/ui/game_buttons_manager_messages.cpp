// The contact form with its attempt limit, and the inbox and info depot screens of the menu.
#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"
#include "lang/language_manager.hpp"
#include "net/message_network.hpp"
#include "persistence/perm_data.hpp"
#include "ui/bilgi_deposu_manager.hpp"
#include "ui/form_fields.hpp"
#include "ui/game_buttons_manager.hpp"
#include "ui/inbox_manager.hpp"

namespace qm {

namespace {

using form::child;
using form::input;
using form::setActive;
using form::trimmed;

PermData* perm() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

// True only for an e-mail that still has text after trimming, so a stored blank counts as none. A
// true result also means perm() found its data, which bizeYazinAction() relies on when it reads
// pd->email.
bool hasStoredEmail() {
    PermData* pd = perm();
    return pd && pd->email && !trimmed(*pd->email).empty();
}

}  // namespace

SceneObject* GameButtonsManager::bizeYazinArea() const {
    return child(bizeYazinPanel, "Image/bizeyazinarea");
}

void GameButtonsManager::openBizeYazinPanel() {
    setActive(bizeYazinPanel, true);
    SceneObject* area = bizeYazinArea();
    setActive(child(area, "inputarea/emailfield"), !hasStoredEmail());
    // A blocked form says so at once; one left alone since its last result starts from its
    // resting hint.
    if (msgBlocked) {
        // This repeats the refusal and its cover without touching the countdown, which
        // bizeYazinAction() alone starts.
        msgTooManyAttempt();
    } else if (!msgSending_) {
        setActive(child(area, "disabled"), false);
        if (SceneObject* alert = child(area, "alert")) {
            alert->setActive(true);
            if (auto* l = alert->getComponent<Label>()) {
                l->setText(LanguageManager::getFikirlerinCokOnemli());
                l->setColor(Color::rgb(255, 255, 255));
            }
        }
    }
}

void GameButtonsManager::closeBizeYazinPanel() {
    setActive(bizeYazinPanel, false);
    SceneObject* area = bizeYazinArea();
    setActive(child(area, "disabled"), false);
    if (SceneObject* alert = child(area, "alert")) {
        // A zoom from formAlert() may still be running; it has to end before the scale is reset,
        // or it would go on changing it.
        engine().tweens().killTarget(alert, true);
        alert->setScale(1.f);
        if (auto* l = alert->getComponent<Label>()) {
            l->setText(LanguageManager::getFikirlerinCokOnemli());
            l->setColor(Color::rgb(255, 255, 255));
        }
    }
}

void GameButtonsManager::msgTooManyAttempt() {
    SceneObject* area = bizeYazinArea();
    setActive(child(area, "disabled"), true);
    formAlert(area, LanguageManager::getCokMesaj(), true);
}

void GameButtonsManager::bizeYazinAction() {
    // The test comes before the count is raised, so kMsgAttempts presses get through and the next
    // one is refused: with a limit of 3, the fourth.
    if (msgAttemptCount >= kMsgAttempts) {
        msgTooManyAttempt();
        // Only the first refused press starts the countdown. Later ones find msgBlocked set and
        // just repeat the message, so pressing on doesn't lengthen the wait.
        if (!msgBlocked) {
            msgBlocked = true;
            Log::debug("Block Process");
            msgBlocker.stop();
            // The counter has to outlive this call, so the callback holds it through a shared_ptr.
            auto left = std::make_shared<int>(kBlockSeconds);
            msgBlocker = engine().scheduler().everySecond(
                [this, left] {
                    // Lowered before the test: starting from 3, the ticks leave 2, 1 and 0, and
                    // the third one lifts the block.
                    if (--*left > 0) return;
                    msgBlocker.stop();
                    msgBlocked = false;
                    // The count has to drop with the flag, or the next press would be over the
                    // limit and start a new block.
                    msgAttemptCount = 0;
                },
                this);
        }
        return;
    }
    // Every press counts, a refused one too.
    ++msgAttemptCount;
    SceneObject* area = bizeYazinArea();
    InputField* emailField = input(area, "inputarea/emailfield");
    InputField* bodyField = input(area, "inputarea/bodyfield");
    std::string email;
    PermData* pd = perm();
    if (hasStoredEmail()) {
        setActive(child(area, "inputarea/emailfield"), false);
        email = trimmed(*pd->email);
    } else {
        setActive(child(area, "inputarea/emailfield"), true);
        email = trimmed(emailField ? emailField->text() : std::string());
    }
    const std::string comment = trimmed(bodyField ? bodyField->text() : std::string());
    // Only the presence of an '@' is checked, so "a@b" passes and "ab" doesn't.
    if (email.empty() || comment.empty() || email.find('@') == std::string::npos) {
        formAlert(area, LanguageManager::getTumAlanlariDoldur(), true);
        if (emailField) emailField->setText({});
        if (bodyField) bodyField->setText({});
        return;
    }
    MessageNetwork* net = MessageNetwork::find(scene());
    // A scene without the network object ends like a failed send, except that nothing was covered
    // or marked as sending yet.
    if (!net) {
        bizeYazinFailed(false);
        return;
    }
    formAlert(area, LanguageManager::getGonderiliyor(), false);
    setActive(child(area, "disabled"), true);
    // The text stays in the form under its cover until the server has taken it.
    msgSending_ = true;
    // The cover and msgSending_ are set before this call, so a result that came back at once would
    // clear them and not be overwritten.
    net->sendComment(email, pd && pd->password ? *pd->password : std::string(), comment);
}

void GameButtonsManager::bizeYazinSuccess() {
    msgSending_ = false;
    SceneObject* area = bizeYazinArea();
    // The fields are emptied even when the panel is closed, so a message already sent isn't there
    // to send again on the next opening.
    if (auto* f = input(area, "inputarea/emailfield")) f->setText({});
    if (auto* f = input(area, "inputarea/bodyfield")) f->setText({});
    // A form closed meanwhile opens fresh; an open one says it went and stays covered.
    if (!bizeYazinPanel || !bizeYazinPanel->activeInHierarchy()) return;
    formAlert(area, LanguageManager::getGonderildi(), false);
    setActive(child(area, "disabled"), true);
}

// Both fields keep their text, so the player can press again without retyping; that press counts
// towards the limit too. tooManyMessages only picks the wording and doesn't start the block.
void GameButtonsManager::bizeYazinFailed(bool tooManyMessages) {
    msgSending_ = false;
    if (!bizeYazinPanel || !bizeYazinPanel->activeInHierarchy()) return;
    SceneObject* area = bizeYazinArea();
    setActive(child(area, "disabled"), false);
    formAlert(
        area,
        tooManyMessages ? LanguageManager::getCokMesaj() : LanguageManager::getGonderilemedi(),
        true);
}

void GameButtonsManager::openInboxScreen() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    ignoreFailure([&] { showCornerButtons(false); });
    closeBizeYazinPanel();
    setActive(gm->inboxScreen, true);
    setActive(mainScreenObject(), false);
    setActive(gm->haneScreen, false);
    ignoreFailure([&] { setActive(backOfMain(), true); });
    // Runs last, once the screen is up: it records the newest shown item as seen and clears the
    // badge.
    gm->get<InboxManager>().markSeen();
}

// Same steps as openInboxScreen(); a change to how the menu is left belongs in both.
void GameButtonsManager::bilgiDeposuScreen() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    ignoreFailure([&] { showCornerButtons(false); });
    closeBizeYazinPanel();
    setActive(gm->bilgiDeposuScreen, true);
    setActive(mainScreenObject(), false);
    setActive(gm->haneScreen, false);
    ignoreFailure([&] { setActive(backOfMain(), true); });
    gm->get<BilgiDeposuManager>().markSeen();
}

void GameButtonsManager::registerMessageHandlers(HandlerRegistry& h) {
    h.add(*this, "openBizeYazinPanel", [this] { openBizeYazinPanel(); });
    h.add(*this, "closeBizeYazinPanel", [this] { closeBizeYazinPanel(); });
    h.add(*this, "bizeYazinAction", [this] { bizeYazinAction(); });
    h.add(*this, "openInboxScreen", [this] { openInboxScreen(); });
    h.add(*this, "bilgiDeposuScreen", [this] { bilgiDeposuScreen(); });
}

}  // namespace qm
