/*
 * Sends the player's account requests to the server as JSON and applies the answers to PermData,
 * with the save panel told through GameButtonsManager. Registration and loading post a
 * ZorvellaPlayer and end in a result method that runs when the answer arrives; a progress update
 * just logs its answer. The requests share requests_, which onDestroy cancels, and need api, which
 * awake fills. A background load stays silent and takes over credentials alone, while a load the
 * player asked for also restores nickname, score, diamonds and level progress.
 */
#include "net/game_data_network.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "net/language_data_process.hpp"
#include "net/network_manager.hpp"
#include "net/records/remote_data.hpp"
#include "net/server_address.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/score_manager.hpp"
#include "ui/game_buttons_manager.hpp"

namespace qm {

namespace {

// Null without a GlobalManager or without the panel's component, so callers test the result before
// showing an outcome.
GameButtonsManager* buttons() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<GameButtonsManager>() : nullptr;
}

// The record's text fields are plain strings, so a value that was never stored travels as an empty
// one.
std::string stored(const std::optional<std::string>& v) {
    return v.value_or(std::string());
}

// The answer as a start record; false when it is not one.
bool readAnswer(const HttpResponse& r, RemoteData& out) {
    // The empty body is ruled out first: that is what a transport failure leaves, and there is
    // nothing to parse.
    return !r.body.empty() && fromJson(std::string_view(r.body), out);
}

}  // namespace

void GameDataNetwork::awake() {
    // An api that is already set wins; the settings are read only when it is empty.
    if (api.empty()) api = ServerAddress::load().accountApi();
}

void GameDataNetwork::onDestroy() {
    // The result callbacks hold a bare this, so a pending answer must not arrive after the object
    // is gone.
    requests_.cancelAll(engine().http());
}

GameDataNetwork* GameDataNetwork::find(Scene& scene) {
    SceneObject* o = scene.findByName("networkControls");
    return o ? o->getComponent<GameDataNetwork>() : nullptr;
}

PermData* GameDataNetwork::perm() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

void GameDataNetwork::createNewPlayer(const std::string& email) {
    PermData* pd = perm();
    if (!pd) return;
    // The password stays unset here; the answer brings it and newPlayerResult stores it.
    ZorvellaPlayer player;
    player.email = email;
    player.diamond = pd->diamonds;
    player.firebaseToken = stored(pd->firebaseToken);
    player.uid = pd->uid;
    LanguageDataProcess::fillPlayerWithLangData(*pd, player);
    requests_.postJson(engine().http(), api + newPlayer, toJsonText(player), kRequestTimeout,
                       [this](const HttpResponse& r) { newPlayerResult(r); });
}

void GameDataNetwork::newPlayerResult(const HttpResponse& r) {
    GameButtonsManager* b = buttons();
    // Reopens the save area before showing the error on it. Without a panel this does nothing, and
    // the log line is the sole trace.
    auto failed = [&] {
        if (!b) return;
        b->openSavePanelKaydetArea();
        b->saveGameActionError();
    };
    RemoteData d;
    // An error status still carries the server's record; a transport failure carries nothing.
    if (!readAnswer(r, d)) {
        Log::debug("ERR:" + (r.error.empty() ? std::string("not a start record") : r.error));
        failed();
        return;
    }
    try {
        // This status is a field of the JSON record, not the transport's own. r.ok is not
        // consulted, so a refusal that carries a record gets here and is judged by its content.
        if (d.httpStatus != 200) {
            failed();
            Log::debug("***HATA " + std::to_string(d.httpStatus));
            return;
        }
        if (d.resultCode == ResultCodes::USER_REGISTERED_SUCCESSFULLY) {
            PermData* pd = perm();
            if (!pd) return;
            // The tokens are read from the record itself, the e-mail and password from the player
            // inside it; loadResult takes all four from the player.
            pd->accessToken = d.accessToken;
            pd->refreshToken = d.refreshToken;
            pd->email = d.bPlayer.email;
            pd->password = d.bPlayer.password;
            // Called after the four assignments so that it works on the new credentials; the panel
            // reports success afterwards.
            pd->saveUserData();
            if (b) b->openSavePanelSaved();
        } else if (d.resultCode == ResultCodes::EMAIL_ALERADY_EXISTS) {
            if (b) {
                b->openSavePanelKaydetArea();
                b->saveGameActionEmailAlreadyExists();
            }
            Log::debug("***EMAIL_ALERADY_EXISTS");
        } else {
            failed();
            Log::debug("***HATA " + std::to_string(d.httpStatus));
        }
    } catch (const std::exception& e) {
        Log::debug(std::string("Err: ") + e.what());
    }
}

void GameDataNetwork::loadPlayerData(bool runAtBackground) {
    PermData* pd = perm();
    // Both values are dereferenced below, so a device without a stored account leaves here and
    // sends nothing.
    if (!pd || !pd->email || !pd->password) return;
    loadPlayerData(*pd->email, *pd->password, runAtBackground);
}

void GameDataNetwork::loadPlayerData(const std::string& email, const std::string& password,
                                     bool runAtBackground) {
    ZorvellaPlayer player;
    player.email = email;
    player.password = password;
    requests_.postJson(
        engine().http(), api + loadPlayer, toJsonText(player), kRequestTimeout,
        [this, runAtBackground](const HttpResponse& r) { loadResult(r, runAtBackground); });
}

// Works as a chain of early returns: unreadable answer, bad status, unknown user, any other result
// code. What passes them is a successful login.
void GameDataNetwork::loadResult(const HttpResponse& r, bool runAtBackground) {
    // The null panel is what makes a background load silent, because failed and the branches below
    // test it before showing anything.
    GameButtonsManager* b = runAtBackground ? nullptr : buttons();
    auto failed = [&] {
        if (!b) return;
        b->openSavePanelYukleArea();
        b->loadGameActionError();
    };
    RemoteData d;
    if (!readAnswer(r, d)) {
        Log::debug("ERR:" + (r.error.empty() ? std::string("not a start record") : r.error));
        failed();
        return;
    }
    if (d.httpStatus != 200) {
        failed();
        Log::debug("***HATA " + std::to_string(d.httpStatus) + " - " +
                   std::to_string(d.resultCode));
        return;
    }
    // Has its own branch ahead of the general check so that the player sees an unknown e-mail
    // rather than the common error.
    if (d.resultCode == ResultCodes::NO_SUCH_USER) {
        if (b) {
            b->openSavePanelYukleArea();
            b->loadGameActionNoSuchEmail();
        }
        Log::debug("***NO_SUCH_USER");
        return;
    }
    if (d.resultCode != ResultCodes::LOGGED_IN_SUCCESSFULLY) {
        failed();
        if (b)
            Log::debug("***HATA " + std::to_string(d.httpStatus) + " - " +
                       std::to_string(d.resultCode));
        return;
    }
    PermData* pd = perm();
    if (!pd) return;
    // These four values change in memory in both modes. A background load saves them at once, the
    // other kind after the progress has been stored.
    const ZorvellaPlayer& p = d.bPlayer;
    pd->accessToken = p.accessToken;
    pd->refreshToken = p.refreshToken;
    pd->email = p.email;
    pd->password = p.password;
    if (runAtBackground) {
        // Nobody asked for this load: the device keeps its own progress, only the account's
        // tokens are refreshed.
        pd->saveUserData();
        return;
    }
    // Restoring has two separate blocks. An exception here is logged and the diamonds and levels
    // below are still restored; one in the second block ends the load without reporting success.
    try {
        Log::debug("*****GAME NICK: " + p.gameNick);
        // An empty uid or nickname in the answer keeps the device's own.
        if (!p.uid.empty()) pd->uid = p.uid;
        if (!p.gameNick.empty()) {
            pd->setNick(p.gameNick);
            pd->setNickSetted();
            // The score is restored only together with a nickname, and a received 0 leaves the
            // local score untouched.
            if (p.score >= 1) {
                if (GlobalManager::instance)
                    GlobalManager::instance->get<ScoreManager>().updateLocalScore(p.score);
                else
                    pd->setAndSaveScore(p.score);
            }
        }
    } catch (const std::exception& e) {
        Log::debug(std::string("**Err: ") + e.what());
    }
    try {
        // A received 0 keeps the device's count: with 40 held and 0 received, 40 stay.
        if (p.diamond != 0) pd->diamonds = p.diamond;
        // Without a NetworkManager or a valid server date the time is empty, and processLoadData
        // then creates no fresh gift key.
        NetworkManager* net =
            GlobalManager::instance ? GlobalManager::instance->find<NetworkManager>() : nullptr;
        LanguageDataProcess::processLoadData(*pd, d, net ? net->serverTime() : std::nullopt);
        if (!pd->savePermData(false)) {
            // The restored values wait for their retry; restarting now would read the old ones.
            Log::warn("the loaded game could not be stored yet; the game is not restarted");
            return;
        }
        pd->saveUserData();
    } catch (const std::exception& e) {
        Log::debug(std::string("**Err: ") + e.what());
        return;
    }
    // Reached only when savePermData returned true and the second block threw nothing.
    if (b) b->loadGameActionSuccess();
}

void GameDataNetwork::updateServer() {
    PermData* pd = perm();
    if (!pd) return;
    // A missing e-mail or password becomes an empty string, which makes the overload return
    // without sending.
    updateServer(stored(pd->email), stored(pd->password));
}

void GameDataNetwork::updateServer(const std::string& email, const std::string& password) {
    PermData* pd = perm();
    if (!pd || email.empty() || password.empty()) return;
    try {
        Log::debug("***GAME IS UPDATING ");
        ZorvellaPlayer player;
        player.email = email;
        player.password = password;
        player.diamond = pd->diamonds;
        player.firebaseToken = stored(pd->firebaseToken);
        player.uid = pd->uid;
        // The short form takes the Turkish slot from the stored position too, where registration
        // uses the position in memory.
        LanguageDataProcess::fillPlayerWithLangDataShort(*pd, player);
        requests_.postJson(engine().http(), api + updatePlayer, toJsonText(player), kRequestTimeout,
                           [](const HttpResponse& r) {
                               // The answer changes nothing on the device and a failed push is not
                               // repeated here, so the callback needs no this.
                               RemoteData d;
                               if (readAnswer(r, d))
                                   Log::debug("***RESPONDED " + std::to_string(d.httpStatus) +
                                              " - " + std::to_string(d.resultCode));
                               else
                                   Log::debug("ERR:" + r.error);
                           });
    } catch (const std::exception&) {
        Log::debug("***ERROR SAVING GAME");
    }
}

}  // namespace qm
