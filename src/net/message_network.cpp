/*
 * Fetches the player's messages and sends the contact form, both as JSON posts of a
 * ZorvellaPlayer. A public method settles the credentials, an action method builds and posts the
 * record, and a result method handles the answer when it arrives. An inbox answer fills
 * InboxManager and BilgiDeposuManager, while a comment answer is reported to the form in
 * GameButtonsManager. The requests share requests_, and api must be filled by awake before the
 * first one.
 */
#include "net/message_network.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "game/global_manager.hpp"
#include "net/records/remote_data.hpp"
#include "net/records/zorvella_player.hpp"
#include "net/server_address.hpp"
#include "persistence/perm_data.hpp"
#include "ui/bilgi_deposu_manager.hpp"
#include "ui/game_buttons_manager.hpp"
#include "ui/inbox_manager.hpp"

namespace qm {

void MessageNetwork::awake() {
    // A preset api is kept; the settings fill in only an empty one.
    if (api.empty()) api = ServerAddress::load().accountApi();
}

void MessageNetwork::onDestroy() {
    // The answer callbacks use this, so none may be left pending when the component is destroyed.
    requests_.cancelAll(engine().http());
}

MessageNetwork* MessageNetwork::find(Scene& scene) {
    SceneObject* o = scene.findByName("networkControls");
    return o ? o->getComponent<MessageNetwork>() : nullptr;
}

PermData* MessageNetwork::perm() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

void MessageNetwork::getInbox() {
    // Missing data, a missing e-mail or a missing password turns into an empty string, which the
    // overload below recognises.
    PermData* pd = perm();
    getInbox(pd && pd->email ? *pd->email : std::string(),
             pd && pd->password ? *pd->password : std::string());
}

void MessageNetwork::getInbox(const std::string& email, const std::string& password) {
    // One empty value replaces both: a stored e-mail without a password still goes out as the pair
    // of placeholders, not as a half-filled login.
    if (email.empty() || password.empty())
        getInboxAction(kNoMail, kNoPassword);
    else
        getInboxAction(email, password);
}

void MessageNetwork::getInboxAction(const std::string& email, const std::string& password) {
    PermData* pd = perm();
    ZorvellaPlayer player;
    player.email = email;
    player.password = password;
    player.diamond = pd ? pd->diamonds : 0;
    requests_.postJson(engine().http(), api + inbox, toJsonText(player), kRequestTimeout,
                       [this](const HttpResponse& r) { inboxResult(r); });
}

void MessageNetwork::inboxResult(const HttpResponse& r) {
    // Silent on every failure: the lists keep what the last answer stored.
    if (!r.ok) {
        Log::debug("ERR:" + r.error);
        return;
    }
    try {
        RemoteData d;
        if (!fromJson(std::string_view(r.body), d)) {
            Log::debug("ERR:the inbox answer is not a start record");
            return;
        }
        // Three checks must pass before the lists are touched: the transport, the status inside
        // the record and its result code.
        if (d.httpStatus != 200) return;
        if (d.resultCode != ResultCodes::SUCCESS) {
            Log::debug("***INBOX NETWORK FAILED");
            return;
        }
        GlobalManager* gm = GlobalManager::instance;
        if (gm) {
            // One answer feeds both lists, so they change together and stem from the same moment.
            gm->get<InboxManager>().initListOnline(d.inboxItems);
            gm->get<BilgiDeposuManager>().initListOnline(d.bilgiItems);
        }
    } catch (const std::exception& e) {
        Log::debug(std::string("***ERROR SAVING GAME ") + e.what());
    }
}

void MessageNetwork::sendComment(const std::string& email, const std::string& password,
                                 const std::string& msg) {
    // An empty password passes this check on purpose, as a player without an account may write
    // too.
    if (email.empty() || msg.empty()) return;
    sendMsgAction(email, password, msg);
}

void MessageNetwork::sendMsgAction(const std::string& email, const std::string& password,
                                   const std::string& msg) {
    try {
        Log::debug("***COMMENT SENDING");
        PermData* pd = perm();
        ZorvellaPlayer player;
        player.email = email;
        player.password = password;
        player.diamond = pd ? pd->diamonds : 0;
        player.comment = msg;
        requests_.postJson(engine().http(), api + comment, toJsonText(player), kRequestTimeout,
                           [this](const HttpResponse& r) { commentResult(r); });
    } catch (const std::exception&) {
        Log::debug("***ERROR SAVING GAME");
    }
}

void MessageNetwork::commentResult(const HttpResponse& r) {
    GlobalManager* gm = GlobalManager::instance;
    // The form is looked up when the answer arrives, not when the message is sent, so no old
    // pointer is kept over the wait. Without a form the result is just logged.
    GameButtonsManager* form = gm ? gm->find<GameButtonsManager>() : nullptr;
    try {
        RemoteData d;
        // An error status still carries the server's record; a transport failure carries none.
        if (r.body.empty() || !fromJson(std::string_view(r.body), d)) {
            Log::debug("ERR:" + (r.error.empty() ? std::string("not a start record") : r.error));
            // False means that the failure is not the daily limit, which an answer without a
            // record cannot tell.
            if (form) form->bizeYazinFailed(false);
            return;
        }
        Log::debug("***RESPONDED " + std::to_string(d.httpStatus) + " - " +
                   std::to_string(d.resultCode));
        // Only a message the server took is sent; anything else keeps the player's text.
        if (d.httpStatus == 200 && d.resultCode == ResultCodes::SUCCESS) {
            if (form) form->bizeYazinSuccess();
        } else if (form) {
            // The flag lets the form tell a reached daily limit from other refusals.
            form->bizeYazinFailed(d.resultCode == ResultCodes::DAILY_LIMIT_EXCEEDED);
        }
    } catch (const std::exception&) {
        Log::debug("***ERROR SAVING GAME");
    }
}

}  // namespace qm
