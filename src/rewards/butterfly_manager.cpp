/*
 * Runs the butterfly from its appearance to the paid gift. startProcess counts questions and, at
 * the set period, asks the probe for a connection before startAction sends the butterfly in; a
 * timer sends it off again unless successAction catches it first. A catch goes through collect,
 * which saves the count and settles the milestones, and with the gift on it also brings up the
 * box. The box counts down, clickEvent opens it, and claimOnce pays it. The state field ties the
 * flights together: their end callbacks check it or are killed before a new flight starts.
 */
#include "rewards/butterfly_manager.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_manager.hpp"
#include "persistence/perm_data.hpp"
#include "services/admost_manager.hpp"
#include "services/attribution/attribution_service.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

namespace {

// Keys in the saved preferences. The second is a prefix: a milestone's token is added to it, and
// the key's mere presence means that milestone has gone out.
constexpr const char* kCollectedKey = "collectedButterflies";
constexpr const char* kEventKeyPrefix = "ADJUSTEVENT_";
// Where the probe goes when the settings name no address: our own game server's game API.
constexpr const char* kDefaultProbeUrl = "http://127.0.0.1:6088/api/ping";

std::string twoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

void ButterflyManager::readFields(FieldReader& f) {
    f.ref("butterfly", butterfly, true);
    f.ref("bfStartPoint", bfStartPoint, true);
    f.ref("bfStayPoint", bfStayPoint, true);
    f.ref("bfAwayPoint", bfAwayPoint, true);
    f.ref("pointUp", pointUp, true);
    f.ref("butterflyEarnParticle", butterflyEarnParticle, true);
    f.ref("collectedButterfliesText", collectedButterfliesText, true);
    f.ref("butterflyGiftArea", butterflyGiftArea, true);
    f.ref("earningPanel", earningPanel, true);
    f.ref("butterflyGiftNotOpened", butterflyGiftNotOpened, true);
    f.ref("butterflyGiftOpened", butterflyGiftOpened, true);
    f.ref("bfNoInternetBox", bfNoInternetBox, true);
}

void ButterflyManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "clickEvent", [this] { clickEvent(); });
    h.add(*this, "claimNormal", [this] { claimNormal(); });
    h.add(*this, "claim2x", [this] { claim2x(); });
    // Pays nothing itself. It starts the video with the butterfly reward type; the doubled amount
    // is paid through claim2x.
    h.add(*this, "x2", [this] {
        // The panel's double button: a video when one is ready, the notice otherwise.
        GlobalManager* gm = GlobalManager::instance;
        AdmostManager* ads = gm ? gm->find<AdmostManager>() : nullptr;
        if (ads && ads->isRewardedReady()) {
            ads->showRewarded(AdmostManager::REWARD_TYPE_BUTTERFLY);
        } else if (gm && gm->adNotLoadedPanel) {
            gm->adNotLoadedPanel->setActive(true);
        }
    });
    h.add(*this, "closeNoInternetBox", [this] { closeNoInternetBox(); });
}

void ButterflyManager::start() {
    const ServiceSettings& settings = Services::settings();
    // The value already in the field is the fallback, so a missing setting leaves the built-in
    // token in place.
    targetToken = settings.getString("butterflyTargetToken", targetToken);
    token45 = settings.getString("butterfly45Token", token45);
    token100 = settings.getString("butterfly100Token", token100);
    // A probe set before start is kept. The default one reads its address at the time of asking,
    // not here.
    if (!probe) {
        probe = [this](std::function<void(bool)> done) {
            const std::string url =
                Services::settings().getString("connectionProbeUrl", kDefaultProbeUrl);
            // A transport error means no connection; any HTTP answer means there is one.
            engine().http().get(url, 5.0, [done](const HttpResponse& r) { done(r.status != 0); });
        };
    }
    // Has to be loaded before setText below, which shows this count.
    collectedButterflies = engine().prefs().getInt(kCollectedKey, 0);
    if (butterflyGiftArea) {
        if (SceneObject* c = butterflyGiftArea->findPath("countdown"); c && c->child(0))
            giftCountDownText = c->child(0)->getComponent<Label>();
    }
    localize();
    setText();
}

void ButterflyManager::localize() {
    // Does nothing when the panel, the named object or its label is missing, so a scene without
    // one of them still starts.
    auto put = [](SceneObject* root, const char* name, const std::string& text) {
        SceneObject* o = root ? root->findByName(name) : nullptr;
        if (Label* l = o ? o->getComponentInChildren<Label>() : nullptr) l->setText(text);
    };
    put(earningPanel, "toplaButton", LanguageManager::getTopla());
    put(bfNoInternetBox, "Text", LanguageManager::getKelebekInternetYok());
    put(bfNoInternetBox, "ok", LanguageManager::getTamam());
}

void ButterflyManager::setText() {
    try {
        if (!collectedButterfliesText) return;
        // The count shows once butterflies come to this player at all.
        GlobalManager* gm = GlobalManager::instance;
        const int startLevel = RemoteDataManager::getData("bfly_startlevel");
        // Visible after the first catch, or from the start level on even with no catch yet.
        collectedButterfliesText->object().setActive(
            collectedButterflies > 0 ||
            (gm && gm->get<PermData>().currentQuestionNo >= startLevel));
        const int target = RemoteDataManager::getData("bfly_target");
        // With a target of 50 the text runs "3/50" up to "50/50"; from 51 on the count stands
        // alone.
        collectedButterfliesText->setText(collectedButterflies > target
                                              ? std::to_string(collectedButterflies)
                                              : std::to_string(collectedButterflies) + "/" +
                                                    std::to_string(target));
    } catch (const std::exception& e) {
        Log::error(std::string("ButterflyManager setText: ") + e.what());
    }
}

// Setting the counter back also makes a probe answer still under way stale, as its question number
// no longer matches.
void ButterflyManager::resetCounter() {
    counter = 0;
    clearAction();
}

// Moves the event on by one question. counter picks the questions on which a butterfly may come,
// while counterRound measures a round: it stays 0 until the first butterfly, then grows with every
// counted question and once more with each further butterfly.
void ButterflyManager::startProcess() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    if (gm->get<PermData>().currentQuestionNo < RemoteDataManager::getData("bfly_startlevel")) {
        if (counterRound >= 30) counterRound = giftBoxAppear = 0;
        return;
    }
    // A round ends when it has passed 30. The call that finds this starts the next round, so the
    // box waiting times begin again with the first one, and it counts no question itself.
    if (counterRound > 30) {
        counterRound = giftBoxAppear = 0;
        return;
    }
    ++counter;
    if (counterRound >= 1) ++counterRound;
    if (counter == 1) setText();
    // A butterfly left from the question before is taken away here, which also puts the state back
    // to disabled for the check below.
    clearAction();
    const int period = RemoteDataManager::getData("bfly_period");
    // With a period of 5 the tries fall on counter 5, 10, 15 and so on. The test for a positive
    // period keeps the remainder from dividing by zero.
    if (period > 0 && counter % period == 0 && state == STATE_DISABLED && probe) {
        const int question = counter;
        probe([this, question, life = object().lifeToken()](bool connected) {
            // The answer can come after this object is gone, so the token is looked at before any
            // member is touched.
            if (!life->alive) return;
            // The answer belongs to the question it was asked for.
            if (question != counter || state != STATE_DISABLED) return;
            if (connected) {
                ++counterRound;
                startAction();
            } else if (!noInternetBoxShown) {
                if (bfNoInternetBox) bfNoInternetBox->setActive(true);
                noInternetBoxShown = true;
                if (GlobalManager::instance) GlobalManager::instance->logEvent("no_internet");
            }
        });
    }
    Log::debug("Butterfly Level GELDI!");
}

void ButterflyManager::startAction() {
    if (!butterfly) return;
    if (bfStartPoint) butterfly->setWorldPosition(bfStartPoint->worldPosition());
    butterfly->setActive(true);
    state = STATE_STARTED;
    // Whole seconds counted from take-off, so the 2 second flight in is part of them: a value of 8
    // leaves about 6 seconds at the stay point.
    time = RemoteDataManager::getData("bfly_time");
    engine().tweens().killTarget(butterfly);
    if (bfStayPoint) {
        auto fly = engine().tweens().moveWorld(*butterfly, *bfStayPoint, 2.0);
        fly->onComplete([this] {
            // The check keeps a flight that ends late from turning a butterfly on its way out back
            // into a staying one.
            if (state == STATE_STARTED) state = STATE_STAYING;
        });
    }
    crExit.stop();
    crExit = engine().scheduler().everySecond(
        [this] {
            time -= 1;
            if (time <= 0) {
                crExit.stop();
                exitAction();
            }
        },
        this);
}

// Sends the butterfly off the screen, and clearAction puts it away on arrival. Without an away
// point it disappears at once.
void ButterflyManager::exitAction() {
    if (!butterfly) return;
    state = STATE_EXITING;
    engine().tweens().killTarget(butterfly);
    if (!bfAwayPoint) {
        clearAction();
        return;
    }
    auto away = engine().tweens().moveWorld(*butterfly, *bfAwayPoint, 2.0);
    away->onComplete([this] {
        if (state == STATE_EXITING) clearAction();
    });
}

// Brings the butterfly back to its resting condition from any state: timer stopped, flight ended,
// hidden and at the start point. Calling it again changes nothing, so the other methods use it
// freely before and after an action.
void ButterflyManager::clearAction() {
    crExit.stop();
    state = STATE_DISABLED;
    if (!butterfly) return;
    engine().tweens().killTarget(butterfly);
    butterfly->setActive(false);
    if (bfStartPoint) butterfly->setWorldPosition(bfStartPoint->worldPosition());
}

// Shows a short-lived copy of an effect where another object stands. The butterfly is needed as
// well, because the copy goes under its parent.
void ButterflyManager::placeCopy(SceneObject* original, SceneObject* at, float scale) {
    if (!original || !at || !butterfly) return;
    SceneObject* copy = scene().instantiate(*original, butterfly->parent());
    if (!copy) return;
    copy->setActive(true);
    copy->setWorldPosition(at->worldPosition());
    copy->setScale(scale);
    engine().scheduler().after(
        1.5,
        [copy, life = copy->lifeToken()] {
            // The copy may have been destroyed by something else within the 1.5 seconds; the token
            // is asked first, so the pointer is not used after that.
            if (life->alive && !copy->isDestroyed()) copy->destroy();
        },
        this);
}

// Called for a right answer. Any state but disabled counts as a catch, so a butterfly already
// leaving can still be caught.
void ButterflyManager::successAction() {
    Log::debug("BUTTERFLY SUCCESS");
    if (state == STATE_DISABLED) return;
    try {
        // Otherwise the stay timer could run out during the flight to the box and send the
        // butterfly away.
        crExit.stop();
        if (RemoteDataManager::getData("butterfly_gift_on") <= 0) {
            // The effects are placed before clearAction, which moves the butterfly back to its
            // start point.
            placeCopy(pointUp, butterfly, 1.f);
            placeCopy(butterflyEarnParticle, butterfly, 1.f);
            collect();
            clearAction();
            return;
        }
        // It flies into the gift box first; the catch counts when it gets there.
        state = STATE_EXITING;
        engine().tweens().killTarget(butterfly);
        // Without a gift area the target is the butterfly's own place, and the catch still counts
        // when the 1.5 seconds are over.
        Vec2 to =
            butterflyGiftArea ? butterflyGiftArea->worldPosition() : butterfly->worldPosition();
        to.y -= 10.f;
        auto fly = engine().tweens().moveWorld(*butterfly, to, 1.5);
        // Added to the gift at take-off, not on arrival. Several catches for one box add up: two
        // at 20 make 40.
        currentDiamondGift += RemoteDataManager::getData("butterfly_gift_gem");
        fly->onComplete([this] {
            try {
                placeCopy(butterflyEarnParticle, butterfly, 1.f);
                collect();
                clearAction();
                if (!butterflyGiftArea) return;
                SceneObject* gift = butterflyGiftArea->findChild("gift");
                // A box already on the screen just shakes. Its countdown goes on and its time is
                // not started anew.
                if (butterflyGiftArea->activeSelf()) {
                    shakeGift(gift, 8);
                    return;
                }
                // The countdown shrinks to nothing when a box becomes ready, so a new box has to
                // bring it back to full size.
                if (SceneObject* c = butterflyGiftArea->findChild("countdown")) c->setScale(1.f);
                boxReady = false;
                butterflyGiftArea->setActive(true);
                butterflyGiftArea->setScale(0.f);
                engine().tweens().scale(*butterflyGiftArea, 1.f, 0.3)->onComplete([this, gift] {
                    shakeGift(gift, 8);
                });
                // Raised before the countdown starts, since startBoxCountdown picks the waiting
                // time by this number.
                ++giftBoxAppear;
                startBoxCountdown();
            } catch (const std::exception& e) {
                Log::error(std::string("Butterfly catch: ") + e.what());
            }
        });
    } catch (const std::exception& e) {
        Log::error(std::string("Butterfly catch: ") + e.what());
    }
}

void ButterflyManager::shakeGift(SceneObject* gift, int steps) {
    if (!gift) return;
    // Both step counts in use end upright: all 8 finish on 0, and the first 3 are 10, -10, 0. At
    // 0.08 seconds a turn the short shake takes 0.24 seconds and fits into the half-second repeat
    // of a ready box.
    static constexpr float kAngles[] = {10, -10, 0, 10, -10, 0, -10, 0};
    auto s = engine().tweens().sequence();
    s->linkTo(*gift);
    for (int i = 0; i < steps && i < 8; ++i)
        s->append(engine().tweens().rotate(*gift, kAngles[i], 0.08));
}

// 75 gives "01:15" and anything below zero "00:00". Minutes are not cut at an hour: 6000 gives
// "100:00".
std::string ButterflyManager::boxCountdownText(int seconds) {
    if (seconds < 0) seconds = 0;
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

void ButterflyManager::showBoxTime(int seconds) {
    if (giftCountDownText) giftCountDownText->setText(boxCountdownText(seconds));
}

// Starts the wait of a new box and ends the timers of the one before. The first and second box of
// a round have their own waiting times; later ones share the third.
void ButterflyManager::startBoxCountdown() {
    giftCountDownCR.stop();
    shakeBoxCR.stop();
    boxSeconds_ = RemoteDataManager::getData(giftBoxAppear == 1   ? "butterfly_count_1"
                                             : giftBoxAppear == 2 ? "butterfly_count_2"
                                                                  : "butterfly_count_3");
    showBoxTime(boxSeconds_);
    giftCountDownCR = engine().scheduler().everySecond(
        [this] {
            --boxSeconds_;
            showBoxTime(boxSeconds_);
            // A waiting time of 0 or less also ends here, on the first second.
            if (boxSeconds_ > 0) return;
            giftCountDownCR.stop();
            SceneObject* c =
                butterflyGiftArea ? butterflyGiftArea->findChild("countdown") : nullptr;
            // Opens the box for clicks and shakes it every half second as a reminder. It runs
            // after the countdown has shrunk away, or at once when there is no countdown object.
            auto ready = [this] {
                boxReady = true;
                shakeBoxCR = engine().scheduler().every(
                    0.5,
                    [this] {
                        if (butterflyGiftArea && butterflyGiftArea->activeSelf())
                            shakeGift(butterflyGiftArea->findChild("gift"), 3);
                    },
                    this);
            };
            if (c)
                engine().tweens().scale(*c, 0.f, 0.3)->onComplete(ready);
            else
                ready();
        },
        this);
}

// Opens a ready box: shows the gift on the earning panel, shrinks the box away and pops up the
// closed gift. The diamonds are paid later, through claimOnce.
void ButterflyManager::clickEvent() {
    if (!boxReady) return;
    clearAction();
    // Cleared at once, so a second click during the animation does nothing.
    boxReady = false;
    shakeBoxCR.stop();
    // Gives this opening its own number, which lets claimOnce pay one time more.
    ++opening_;
    if (earningPanel) {
        if (SceneObject* t = earningPanel->findByName("diamondtext"))
            if (auto* l = t->getComponentInChildren<Label>())
                l->setText(std::to_string(currentDiamondGift));
        earningPanel->setActive(true);
    }
    if (butterflyGiftArea) {
        engine().tweens().scale(*butterflyGiftArea, 0.f, 0.3)->onComplete([this] {
            // Hidden after shrinking, not just scaled to 0, because successAction takes an active
            // area for a box still in play.
            butterflyGiftArea->setActive(false);
        });
    }
    if (butterflyGiftNotOpened) {
        butterflyGiftNotOpened->setActive(true);
        butterflyGiftNotOpened->setScale(0.f);
        TweenManager& tw = engine().tweens();
        auto s = tw.sequence();
        s->linkTo(*butterflyGiftNotOpened);
        s->append(tw.scale(*butterflyGiftNotOpened, 1.2f, 0.5));
        s->append(tw.scale(*butterflyGiftNotOpened, 1.f, 0.2));
        // Five wobbles of 0.24 seconds, 1.2 in all, after the 0.7 seconds of popping up.
        for (int i = 0; i < 5; ++i) {
            s->append(tw.rotate(*butterflyGiftNotOpened, 10, 0.08));
            s->append(tw.rotate(*butterflyGiftNotOpened, -10, 0.08));
            s->append(tw.rotate(*butterflyGiftNotOpened, 0, 0.08));
        }
    }
    if (butterflyGiftOpened) butterflyGiftOpened->setActive(false);
}

void ButterflyManager::claim2x() {
    claimOnce(2 * currentDiamondGift);
}

void ButterflyManager::claimOnce(int amount) {
    // One payment per opening of the box, however the buttons and the video report.
    if (paidOpening_ == opening_ || opening_ == 0) {
        Log::debug("ButterflyManager: this box was already paid");
        return;
    }
    paidOpening_ = opening_;
    claim(amount);
}

// Pays the diamonds first and plays the opened gift afterwards, so the payment does not wait for
// the animation. It has no guard against a second call; that lies in claimOnce.
void ButterflyManager::claim(int amount) {
    try {
        GlobalManager* gm = GlobalManager::instance;
        if (gm) gm->playCoinSound();
        if (gm) gm->get<DiamondManager>().increaseDiamond(amount);
        if (gm && gm->diamondEffect) gm->diamondEffect->setActive(true);
        if (butterflyGiftNotOpened) butterflyGiftNotOpened->setActive(false);
        // With no opened gift to animate, no end callback would close the panel, so it is closed
        // here.
        if (!butterflyGiftOpened) {
            if (earningPanel) earningPanel->setActive(false);
            return;
        }
        butterflyGiftOpened->setActive(true);
        // The animation below ends at size 0, so the next opening has to start from full size
        // again.
        butterflyGiftOpened->setScale(1.f);
        placeCopy(butterflyEarnParticle, butterflyGiftOpened, 1.f);
        TweenManager& tw = engine().tweens();
        auto s = tw.sequence();
        s->linkTo(*butterflyGiftOpened);
        s->append(tw.scale(*butterflyGiftOpened, 1.f, 0.2));
        s->append(tw.scale(*butterflyGiftOpened, 1.2f, 0.2));
        s->append(tw.scale(*butterflyGiftOpened, 0.f, 0.2));
        s->onComplete([this] {
            if (earningPanel) earningPanel->setActive(false);
        });
    } catch (const std::exception& e) {
        Log::error(std::string("Butterfly claim: ") + e.what());
    }
}

// Counts one catch. The new count is saved before the label and milestones are handled, so a
// failure there does not lose it.
void ButterflyManager::collect() {
    ++collectedButterflies;
    engine().prefs().setInt(kCollectedKey, collectedButterflies);
    setText();
    GlobalManager* gm = GlobalManager::instance;
    Prefs& prefs = engine().prefs();
    // Reached or passed, not exactly equal: if the target is lowered below the present count, the
    // next catch still earns the prize. The saved key then keeps it from being paid again.
    if (!prefs.hasKey(kEventKeyPrefix + targetToken) &&
        collectedButterflies >= RemoteDataManager::getData("bfly_target")) {
        eventCall(targetToken);
        try {
            if (gm) gm->playCoinSound();
            if (gm) gm->get<DiamondManager>().increaseDiamond(TARGET_PRIZE);
            if (gm && gm->diamondEffect2) gm->diamondEffect2->setActive(true);
            if (gm) gm->logEvent("bfly_completed");
        } catch (const std::exception& e) {
            Log::error(std::string("bfly_completed: ") + e.what());
        }
    }
    // More than 44 means from the 45th catch on; the saved key makes it a single event.
    if (!prefs.hasKey(kEventKeyPrefix + token45) && collectedButterflies > 44) eventCall(token45);
    if (!prefs.hasKey(kEventKeyPrefix + token100) && collectedButterflies >= 100)
        eventCall(token100);
}

void ButterflyManager::eventCall(const std::string& token) {
    try {
        const std::string key = kEventKeyPrefix + token;
        if (engine().prefs().hasKey(key)) {
            Log::warn("Butterfly milestone " + token + " was already sent");
            return;
        }
        // The milestone goes out with its token as the transaction id, so it counts once.
        Services::attribution().trackEvent(token, token);
        // Written after the event has been handed over. If that throws, the key stays absent and a
        // later catch tries again.
        engine().prefs().setInt(key, 1);
    } catch (const std::exception& e) {
        Log::error(std::string("Butterfly milestone: ") + e.what());
    }
}

void ButterflyManager::closeNoInternetBox() {
    if (bfNoInternetBox) bfNoInternetBox->setActive(false);
}

}  // namespace qm
