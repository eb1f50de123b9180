/*
 * Drives two separate gifts that share one pattern: a gift first becomes owed, and the first
 * payment to arrive clears that flag and adds the diamonds. For the main gift, checkMainGift
 * compares the stored due time with the server's time, applyMainDailyGift turns a ready gift into
 * an owed one, and payMainGift settles it. For the in-game gift, startGiftProcess times the drop,
 * showGiftBox makes it owed, nextQuestionAction counts towards opening, and payInGameGift pays and
 * starts the next round. Both share inProgress, which holds back the plain collect buttons for a
 * few seconds after a video was asked for.
 */
#include "rewards/gift_manager.hpp"

#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/label.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/remote_data_manager.hpp"
#include "lang/language_manager.hpp"
#include "persistence/perm_data.hpp"
#include "rewards/countdown_manager.hpp"
#include "services/admost_manager.hpp"
#include "services/local_notification_manager.hpp"

namespace qm {

namespace {

GlobalManager* gm() {
    return GlobalManager::instance;
}

// A failing event is logged and swallowed, so it cannot cut short the claim or payment that
// reports it.
void logEvent(const std::string& name) {
    try {
        if (gm()) gm()->logEvent(name);
    } catch (const std::exception& e) {
        Log::error("GiftManager event " + name + ": " + e.what());
    }
}

// Tries the text as a path first and then as an object name anywhere under the root. The label may
// sit on the object found or below it, and a missing root, object or label leaves everything as it
// was.
void setLabel(SceneObject* root, const char* path, const std::string& text) {
    SceneObject* o = root ? root->findPath(path) : nullptr;
    if (!o && root) o = root->findByName(path);
    Label* l = o ? o->getComponentInChildren<Label>() : nullptr;
    if (l) l->setText(text);
}

}  // namespace

void GiftManager::readFields(FieldReader& f) {
    f.field("mainGiftVals", mainGiftVals);
    f.ref("mainGiftArea", mainGiftArea, true);
    f.ref("mainGiftDayText", mainGiftDayText, true);
    f.ref("diamondAreaADS", diamondAreaADS, true);
    f.ref("diamondAreaADSONLYADS", diamondAreaADSONLYADS, true);
    f.ref("giftInfo", giftInfo, true);
    f.ref("giftInfoTitle", giftInfoTitle, true);
    f.ref("giftInfoDesc", giftInfoDesc, true);
    f.ref("giftArea", giftArea, true);
    f.ref("giftText", giftText, true);
    f.ref("diamondEarnInGameArea", diamondEarnInGameArea, true);
    f.ref("starEnd", starEnd, true);
}

void GiftManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "applyMainDailyGift", [this] { applyMainDailyGift(); });
    h.add(*this, "toplaAction", [this] { toplaAction(); });
    h.add(*this, "x2Action", [this] { x2Action(); });
    h.add(*this, "applyGift", [this] { applyGift(); });
    h.add(*this, "inGameToplaAction", [this] { inGameToplaAction(); });
    h.add(*this, "x2ActionInGame", [this] { x2ActionInGame(); });
}

void GiftManager::start() {
    giftCount = tryCount = 0;
    inProgress = giftReady = false;
    giftTimerAction = true;
    // The default period is 23 hours (23 * 3600 = 82800); setData replaces it with the remote
    // number of hours.
    REWARD_TIME_AS_SECONDS = 82800;
    // The video-only popup is used only if the scene has one; otherwise popup() stays with the
    // ordinary one.
    onlyAds_ = RemoteDataManager::getData("startgft_onlyad_on") > 0 && diamondAreaADSONLYADS;
    // The panels' fixed words in the player's language.
    setLabel(diamondEarnInGameArea, "title", LanguageManager::getHediyeKutusu());
    setLabel(diamondEarnInGameArea, "toplaButton", LanguageManager::getTopla());
    setLabel(giftInfo, "ok", LanguageManager::getTamam());
    if (gm()) setLabel(gm()->gameInfoBox, "ok", LanguageManager::getTamam());
}

// --- main gift ---

void GiftManager::setData() {
    try {
        REWARD_TIME_AS_SECONDS = RemoteDataManager::getData("mainrewardperiod") * 3600;
    } catch (const std::exception& e) {
        Log::error(std::string("GiftManager setData: ") + e.what());
    }
}

std::string GiftManager::formatGiftTime(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[80];
    // tm counts months from 0 and years from 1900. The zero padding gives the 19 characters
    // parseGiftTime insists on, such as "05.03.2024 14:07:09".
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<GiftManager::TimePoint> GiftManager::parseGiftTime(const std::string& text) {
    if (text.size() != 19) return std::nullopt;
    int d, mo, y, h, mi, s;
    char tail;
    // The extra %c must find nothing, so exactly six values means the text ended with the seconds.
    // "5.03.2024 14:07:009" also has 19 characters, but its last 9 lands in tail, the result is 7
    // and the text is refused.
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) !=
        6)
        return std::nullopt;
    if (text[2] != '.' || text[5] != '.' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // ok() refuses dates that do not exist, such as 31.02; the other tests bound the clock values,
    // since sscanf also accepts signs.
    if (!date.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

int GiftManager::giftValueOfDay(int day) const {
    if (mainGiftVals.empty()) return 0;
    // Days run from 1 and the list from 0. With seven values, day 9 gives index 8, which is then
    // held to 6, the last one; day 0 pays the first value.
    const size_t i = static_cast<size_t>(std::clamp(day, 1, 40)) - 1;
    return mainGiftVals[std::min(i, mainGiftVals.size() - 1)];
}

void GiftManager::setGiftReady(bool ready) {
    // The flag is set even when there is no label to update, because applyMainDailyGift depends on
    // it. When the gift is not ready only the colour changes here; the text is left to the
    // CountdownManager.
    giftReady = ready;
    CountdownManager* cd = gm() ? gm()->find<CountdownManager>() : nullptr;
    Label* label = cd ? cd->mainGiftCountdownText : nullptr;
    if (!label) return;
    if (ready) {
        label->setText(LanguageManager::getOduluAl());
        label->setColor(Color{0.f, 1.f, 0.f, 1.f});
    } else {
        label->setColor(Color{1.f, 151.f / 255.f, 0.f, 1.f});
    }
}

void GiftManager::checkMainGift(TimePoint now) {
    GlobalManager* g = gm();
    if (!g) return;
    PermData& pd = g->get<PermData>();
    // Kept for applyMainDailyGift, which takes the claim's date and, without a server callback,
    // the next due time from it.
    serverTime = now;
    if (mainGiftArea) mainGiftArea->setActive(true);
    const auto due = pd.nextMainGiftTime ? parseGiftTime(*pd.nextMainGiftTime) : std::nullopt;
    CountdownManager& cd = g->get<CountdownManager>();
    // With no stored due time, or one that cannot be read, the gift is ready at once.
    if (!due) {
        setGiftReady(true);
    } else {
        // With a 23-hour period, a gift due Monday 10:00 stays open until Tuesday 09:00. Both ends
        // are strict in the test below, so at exactly 10:00 the gift is not ready yet.
        const TimePoint end = *due + std::chrono::seconds(REWARD_TIME_AS_SECONDS);
        if (*due < now && now < end) {
            setGiftReady(true);
            logEvent("gunluk_h_avl_" + std::to_string(pd.mainGiftDay));
        } else if (now <= end) {
            setGiftReady(false);
            cd.startCountdown(now);
        } else {
            setGiftReady(false);
            // Logged before the day is reset, so the event names the day on which the streak
            // broke.
            logEvent("gunluk_h_fail_" + std::to_string(pd.mainGiftDay));
            g->get<LocalNotificationManager>().setNotif(*due, now);
            // The reset is saved before a new due time is asked for. setNextMainGifTime calls back
            // into checkMainGift, and with a positive period that inner call finds the due time
            // ahead and starts the countdown.
            pd.mainGiftDay = 1;
            pd.savePermData();
            cd.resetCountdownText();
            if (saveNextMainGiftTime)
                saveNextMainGiftTime();
            else
                setNextMainGifTime(now);
        }
    }
    if (mainGiftDayText) mainGiftDayText->setText(LanguageManager::getKacinciGun(pd.mainGiftDay));
}

void GiftManager::setNextMainGifTime(TimePoint serverNow) {
    GlobalManager* g = gm();
    if (!g) return;
    serverTime = serverNow;
    const TimePoint due = serverNow + std::chrono::seconds(REWARD_TIME_AS_SECONDS);
    // The due time has to be stored before checkMainGift runs at the end, because that reads it
    // back from PermData. With a period of 82800, a server time of 10:00 stores 09:00 of the next
    // day.
    g->get<PermData>().nextMainGiftTime = formatGiftTime(due);
    g->get<PermData>().savePermData();
    g->get<LocalNotificationManager>().setNotif(due, serverNow);
    checkMainGift(serverNow);
}

SceneObject* GiftManager::popup() const {
    return onlyAds_ ? diamondAreaADSONLYADS : diamondAreaADS;
}

void GiftManager::applyMainDailyGift() {
    GlobalManager* g = gm();
    if (!g) return;
    // A tap on a gift that is not ready changes no state; it only opens the info panel, with
    // currentHour + 1 as the hours to wait.
    if (!giftReady) {
        const int hour = g->get<CountdownManager>().currentHour;
        if (giftInfoTitle) giftInfoTitle->setText(LanguageManager::getGiftInfoTitle());
        if (giftInfoDesc) giftInfoDesc->setText(LanguageManager::getGiftInfoDesc(hour + 1));
        if (giftInfo) giftInfo->setActive(true);
        return;
    }
    PermData& pd = g->get<PermData>();
    g->playClap();
    const int day = pd.mainGiftDay;
    currentDiamondVal = giftValueOfDay(day);
    // From here on the gift is owed: this method adds no diamonds itself, and payMainGift does so
    // once the popup is answered.
    mainGiftOwed_ = true;
    // Comes before setNextMainGifTime below plans the next notification, so the new one is not
    // among those cancelled.
    g->get<LocalNotificationManager>().cancelNotis();
    SceneObject* p = popup();
    setLabel(p, "panel/summon/Popup/Info/diamondval", std::to_string(currentDiamondVal));
    setLabel(p, "panel/summon/title", LanguageManager::getGunHediyen(day));
    setLabel(p, "panel/subtitlearea/subtitle", LanguageManager::getGunHediyenBuradaOlacak(day + 1));
    if (p) p->setActive(true);
    if (mainGiftArea) mainGiftArea->setActive(false);
    if (serverTime) {
        // Rounded down to whole days, so the key carries the UTC date of the last known server
        // time.
        const auto date =
            std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(*serverTime)};
        pd.claimedGiftKey = PermData::claimedGiftKeyText(date);
    }
    // The day is counted and saved at the claim, not at the payment. Code after this point must
    // use the local day for the gift just claimed.
    ++pd.mainGiftDay;
    pd.savePermData();
    // The claim is paid now (by the popup); the next due time waits for the server's clock.
    giftReady = false;
    // giftReady is already false, so a second tap cannot claim again while the callback's answer
    // is pending. Without a callback the next period is counted from the stored server time.
    if (saveNextMainGiftTime) {
        saveNextMainGiftTime();
    } else if (serverTime) {
        setNextMainGifTime(*serverTime);
    } else {
        Log::warn("GiftManager: no server time; the next gift time is set at the next start call");
    }
    logEvent("gunluk_hediye_" + std::to_string(day));
}

void GiftManager::payMainGift(int amount, SceneObject* effect, const char* event) {
    GlobalManager* g = gm();
    // The collect button, the close button and the video all end here; whichever comes first
    // clears the flag and the later ones return without paying.
    if (!g || !mainGiftOwed_) return;
    mainGiftOwed_ = false;
    // The claim has already raised mainGiftDay, so collecting the gift of day 3 logs 4.
    logEvent(event + std::to_string(g->get<PermData>().mainGiftDay));
    g->get<DiamondManager>().increaseDiamond(amount);
    hideOrLog(popup());
    g->playCoinSound();
    g->stopClap();
    if (effect) effect->setActive(true);
}

void GiftManager::toplaAction() {
    // While a video was just asked for, a plain collect would use up the owed gift before the
    // doubled payment could arrive.
    if (inProgress) return;
    payMainGift(currentDiamondVal, gm() ? gm()->diamondEffect2 : nullptr, "gunluk_h_topla_nrm_");
}

void GiftManager::x2Action() {
    GlobalManager* g = gm();
    if (!g) return;
    // Set whether or not a video is ready. If none is, the gift stays owed and the plain button
    // works again once startGuard's timer runs out.
    inProgress = true;
    if (g->get<AdmostManager>().isRewardedReady())
        g->get<AdmostManager>().showRewarded(AdmostManager::REWARD_TYPE_GIFT_VIDEO);
    else if (g->adNotLoadedPanel)
        g->adNotLoadedPanel->setActive(true);
    g->stopClap();
    startGuard();
}

void GiftManager::toplaActionAds() {
    // Does not look at inProgress, which holds back only the plain buttons. A gift of 50 pays 100
    // here.
    payMainGift(2 * currentDiamondVal, gm() ? gm()->diamondEffect : nullptr, "gunluk_h_topla_ads_");
}

void GiftManager::closeMainGiftPopup() {
    GlobalManager* g = gm();
    const bool videoShowing = g && g->get<AdmostManager>().adOnScreen();
    if (mainGiftOwed_ && !videoShowing) {
        payMainGift(currentDiamondVal, g ? g->diamondEffect2 : nullptr, "gunluk_h_topla_nrm_");
        return;
    }
    // Reached with nothing owed or with a video on screen. In the second case the popup closes but
    // the gift stays owed, so toplaActionAds can still pay it.
    if (g) g->stopClap();
    hideOrLog(popup());
}

void GiftManager::hideOrLog(SceneObject* o) {
    if (o) o->setActive(false);
}

void GiftManager::startGuard() {
    guard_.stop();
    guardCount_ = 2;
    guard_ = engine().scheduler().everySecond(
        [this] {
            // From 2 the count goes 1, 0, -1, so inProgress is released on the third tick. A new
            // request restarts the count from 2.
            if (--guardCount_ >= 0) return;
            guard_.stop();
            inProgress = false;
        },
        this);
}

// --- in-game gift ---

void GiftManager::startGiftProcess() {
    GlobalManager* g = gm();
    // giftCount tells the first round after start() from the later ones, which wait longer.
    ++giftCount;
    theGiftVal = g ? g->get<PermData>().diamondGameGiftVal : 100;
    if (giftArea) giftArea->setActive(false);
    // A box left unpaid from the previous round is hidden and can no longer be paid.
    inGameOwed_ = false;
    secs = 0;
    giftTimerAction = true;
    // An even chance between two settings: the first box comes after 45 s and asks for 15 or 12
    // questions, later ones come after 240 or 180 s and ask for 20.
    const bool r = std::uniform_int_distribution<int>(0, 1)(engine().random()) == 1;
    if (giftCount == 1) {
        giftIntervalAsSecs = 45;
        giftQuestionQLimit = r ? 15 : 12;
    } else {
        giftIntervalAsSecs = r ? 240 : 180;
        giftQuestionQLimit = 20;
    }
    Log::debug("GifTimer Started - QuestionLimit: " + std::to_string(giftQuestionQLimit) +
               " Interval: " + std::to_string(giftIntervalAsSecs));
    giftTimerCR.stop();
    giftTimerCR = engine().scheduler().everySecond(
        [this] {
            // Seconds count only while giftTimerAction is true, so clearing it pauses the wait
            // without losing the count in secs.
            if (!giftTimerAction) return;
            if (++secs < giftIntervalAsSecs) return;
            giftTimerCR.stop();
            showGiftBox();
        },
        this);
}

void GiftManager::showGiftBox() {
    GlobalManager* g = gm();
    if (!giftArea) return;
    if (g)
        g->get<AnimationManager>().gameGiftAnim(giftArea);
    else
        giftArea->setActive(true);
    giftTimerAction = false;
    // Makes this drop payable; payInGameGift refuses until a box has been shown.
    inGameOwed_ = true;
    if (giftText) giftText->setText(LanguageManager::getXSoru(giftQuestionQLimit));
    if (SceneObject* gift = giftArea->findChild("gift"); gift && g) {
        // Ends any zoom left from an earlier drop and restores full size, so the new endless zoom
        // does not start from a half-grown scale.
        engine().tweens().killTarget(gift);
        gift->setScale(1.f);
        g->get<AnimationManager>().infiniteZoomingAnim(gift, 1.1f, 0.5f);
    }
    logEvent("fallen_gift");
}

void GiftManager::nextQuestionAction() {
    if (!giftArea || !giftArea->activeSelf()) return;
    // The limit stops at 1. Starting from 12, eleven calls bring it to 1 and the twelfth writes
    // the ready text; applyGift opens the box from 1 on.
    if (giftQuestionQLimit < 2) {
        if (giftText) giftText->setText(LanguageManager::getHazir());
        return;
    }
    --giftQuestionQLimit;
    if (giftText) giftText->setText(LanguageManager::getXSoru(giftQuestionQLimit));
}

void GiftManager::starAction() {
    GlobalManager* g = gm();
    // Stars fly only while the box is really on screen and the daily game is not active.
    if (!g || !giftArea || !giftArea->activeInHierarchy() || g->dailyActive()) return;
    if (giftQuestionQLimit <= 0 || !g->starTemplate || !g->starPoint || !starEnd) return;
    try {
        SceneObject* star = scene().instantiate(*g->starTemplate, g->starPoint->parent());
        if (!star) return;
        star->setActive(true);
        star->setWorldPosition(g->starPoint->worldPosition());
        star->setScale(0.f);
        SceneObject* first = star->child(0);
        // The first child stays hidden through the 1.5 s wait and appears as the star grows. The
        // steps add up to 3.2 s (1.5 + 0.3 + 0.1 + 1 + 0.3), after which the star is destroyed.
        if (first) first->setActive(false);
        TweenManager& tw = engine().tweens();
        auto s = tw.sequence();
        s->linkTo(*star);
        s->appendInterval(1.5);
        s->appendCallback([first] {
            if (first) first->setActive(true);
        });
        s->append(tw.scale(*star, 1.2f, 0.3));
        s->append(tw.scale(*star, 1.f, 0.1));
        s->append(tw.moveWorld(*star, *starEnd, 1.0));
        s->append(tw.scale(*star, 0.f, 0.3));
        s->onComplete([star] { star->destroy(); });
    } catch (const std::exception& e) {
        Log::error(std::string("Star err: ") + e.what());
    }
}

void GiftManager::applyGift() {
    GlobalManager* g = gm();
    if (!g || !g->actionAllowed()) return;
    logEvent("fallen_gift_opened");
    // Opening the panel does not pay: the box stays owed until one of the panel's buttons or the
    // video calls payInGameGift. Above 1, the tap only tells how many questions are left.
    if (giftQuestionQLimit < 2) {
        g->playClap();
        setLabel(diamondEarnInGameArea, "diamondval", std::to_string(theGiftVal));
        if (diamondEarnInGameArea) diamondEarnInGameArea->setActive(true);
        return;
    }
    if (g->gameInfoBox) {
        setLabel(g->gameInfoBox, "subtitle", LanguageManager::getArkaArkaya(giftQuestionQLimit));
        g->gameInfoBox->setActive(true);
    }
    logEvent("fallen_gift_informed");
}

void GiftManager::payInGameGift(int amount, const char* event) {
    GlobalManager* g = gm();
    if (!g || !inGameOwed_) return;
    inGameOwed_ = false;
    g->stopClap();
    g->playCoinSound();
    if (diamondEarnInGameArea) diamondEarnInGameArea->setActive(false);
    g->get<DiamondManager>().increaseDiamond(amount);
    // Starts the wait for the next box and hides the paid one. It also sets theGiftVal anew, which
    // cannot affect this payment because the amount was passed in by value.
    startGiftProcess();
    logEvent(event);
    if (g->diamondEffect) g->diamondEffect->setActive(true);
}

void GiftManager::inGameToplaAction() {
    if (inProgress) return;
    payInGameGift(theGiftVal, "fallen_gift_earn_nrm");
}

void GiftManager::x2ActionInGame() {
    GlobalManager* g = gm();
    if (!g) return;
    inProgress = true;
    g->stopClap();
    if (g->get<AdmostManager>().isRewardedReady())
        g->get<AdmostManager>().showRewarded(AdmostManager::REWARD_TYPE_GIFT_IN_GAME_VIDEO);
    else if (g->adNotLoadedPanel)
        g->adNotLoadedPanel->setActive(true);
    startGuard();
}

void GiftManager::inGameToplaActionADS() {
    // Pays double whatever the state of inProgress; with theGiftVal at 100 that is 200.
    payInGameGift(2 * theGiftVal, "fallen_gift_earn_ads");
}

// The launch tidies away the gift panels of a claim in progress; the scene starts them closed.
void GiftManager::hideInGameDiamondArea() {
    if (diamondEarnInGameArea && inGameOwed_) diamondEarnInGameArea->setActive(false);
}

void GiftManager::hideVideoDiamondArea() {
    // Both popups are closed, whichever is in use, but the gift stays owed: this hides the claim
    // and does not cancel it.
    if (!mainGiftOwed_) return;
    if (diamondAreaADS) diamondAreaADS->setActive(false);
    if (diamondAreaADSONLYADS) diamondAreaADSONLYADS->setActive(false);
}

}  // namespace qm
