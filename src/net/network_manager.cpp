/*
 * Fetches the server's start record, applies its settings, refreshes the cached content files and
 * exchanges scores and rankings. A start request carries an action code; its answer passes through
 * handleStart, which sets remoteData and dateOk, serves the gifts and listeners, then calls
 * setGameData and checkVersions. checkVersions may start downloads, and handleDownload stores
 * their text together with the version found in remoteData. So remoteData and dateOk are shared by
 * otherwise separate requests, and fail clears both, even after a failed ranking request. Requests
 * go through requests_, which onDestroy cancels.
 */
#include "net/network_manager.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "game/global_manager.hpp"
#include "lang/language_rules.hpp"
#include "net/records/score_item.hpp"
#include "net/server_address.hpp"
#include "persistence/content_codec.hpp"
#include "persistence/perm_data.hpp"
#include "ranks/rank_manager.hpp"
#include "ranks/score_manager.hpp"
#include "rewards/gift_manager.hpp"
#include "services/private_ads_manager.hpp"

namespace qm {

namespace {

// Answers may be long; a log line keeps only their start.
std::string shortText(const std::string& text) {
    constexpr size_t kMax = 200;
    // A text of 200 bytes stays whole; a longer one becomes 203 with the dots.
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

PermData* permData() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<PermData>() : nullptr;
}

RankManager* rankManager() {
    GlobalManager* gm = GlobalManager::instance;
    return gm ? gm->find<RankManager>() : nullptr;
}

// The uid goes into the path of the ranking request. One restored from the server could hold
// any character, so everything but the unreserved ones is percent-encoded: it stays one path
// segment whatever it holds.
std::string pathSegment(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: isalnum does not accept negative values, and the shift must give
    // 0 to 15 as an index into kHex. A slash, 0x2F, becomes "%2F", so it cannot split the path.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Pointers to members for the two content files of a language: where the record holds their
// versions and which PermData setters store them. They let checkVersions and handleDownload work
// without a branch per language.
struct LangVersions {
    int RemoteData::*v1;
    int RemoteData::*v2;
    void (PermData::*set1)(int);
    void (PermData::*set2)(int);
};

// Turkish uses the fields without a language suffix and is also the fallback: a new Lang value
// without its own case would end up there.
LangVersions versionsOf(Lang lang) {
    switch (lang) {
        case Lang::EN:
            return {&RemoteData::versionEn, &RemoteData::version2En,
                    &PermData::setCurrentDataENVersion, &PermData::setCurrentDataEN2Version};
        case Lang::ES:
            return {&RemoteData::versionEs, &RemoteData::version2Es,
                    &PermData::setCurrentDataESVersion, &PermData::setCurrentDataES2Version};
        case Lang::DE:
            return {&RemoteData::versionDe, &RemoteData::version2De,
                    &PermData::setCurrentDataDEVersion, &PermData::setCurrentDataDE2Version};
        case Lang::DU:
            return {&RemoteData::versionDu, &RemoteData::version2Du,
                    &PermData::setCurrentDataDUVersion, &PermData::setCurrentDataDU2Version};
        case Lang::RU:
            return {&RemoteData::versionRu, &RemoteData::version2Ru,
                    &PermData::setCurrentDataRUVersion, &PermData::setCurrentDataRU2Version};
        case Lang::TR:
            break;
    }
    return {&RemoteData::version, &RemoteData::version2, &PermData::setCurrentDataVersion,
            &PermData::setCurrentData2Version};
}

}  // namespace

void NetworkManager::awake() {
    ServerAddress a = ServerAddress::load();
    // The two addresses are filled in separately, so presetting one does not stop the other from
    // being loaded.
    if (api.empty()) api = a.gameApi();
    if (contentFolder.empty()) contentFolder = a.contentFolder();
}

void NetworkManager::onResume() {
    startUp();
}

void NetworkManager::onDestroy() {
    // No answer may reach this object once the scene is gone.
    requests_.cancelAll(engine().http());
}

std::optional<std::chrono::system_clock::time_point> NetworkManager::serverTime() const {
    // Gives the time that the last good start answer carried, not a running clock, and nothing
    // once fail has run.
    if (!dateOk || !remoteData) return std::nullopt;
    return remoteData->currentTime;
}

void NetworkManager::addServerTimeListener(ServerTimeListener listener) {
    listeners_.push_back(std::move(listener));
}

void NetworkManager::startUp() {
    startProcess(ACTION_CHECK_MAIN_GIFT_AND_SHOW);
}

void NetworkManager::saveNextMainGiftTime() {
    startProcess(ACTION_SAVE_NEXT_MAIN_GIFT_TIME);
}

void NetworkManager::startProcess(int actionCode) {
    GetText(actionCode);
}

// The action code travels inside the callback, so requests that overlap keep their own purpose.
void NetworkManager::GetText(int actionCode) {
    requests_.get(engine().http(), api + getBasics, kRequestTimeout,
                  [this, actionCode](const HttpResponse& r) { handleStart(actionCode, r); });
}

std::optional<std::chrono::system_clock::time_point> NetworkManager::parseServerTime(
    const std::string& text) {
    // "dd.MM.yyyy HH:mm:ss", nothing more and nothing less.
    if (text.size() != 19) return std::nullopt;
    static const char kShape[] = "00.00.0000 00:00:00";
    // A '0' in the shape demands a digit and other characters must match exactly. After this loop
    // the stoi calls below see digits alone and cannot throw.
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if ((kShape[i] == '0') != digit) return std::nullopt;
        if (!digit && text[i] != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    const int day = num(0, 2), month = num(3, 2), year = num(6, 4);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    std::chrono::year_month_day ymd{std::chrono::year(year),
                                    std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
    // The right shape is not enough: "31.02.2023 08:00:00" passes the loop, but ok() rejects the
    // day. A 60th second is refused as well.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // No zone offset is applied; the text is taken as the system clock's own UTC time.
    return std::chrono::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

// Sets dateOk as a side effect. An unreadable text returns the clock's epoch, so the result may be
// used only while dateOk is true.
std::chrono::system_clock::time_point NetworkManager::convertDate(const std::string& systemTime) {
    auto t = parseServerTime(systemTime);
    dateOk = t.has_value();
    Log::debug((dateOk ? "**PARSED :" : "**NOT PARSED :") + shortText(systemTime));
    return t.value_or(std::chrono::system_clock::time_point{});
}

bool NetworkManager::check() {
    if (!remoteData) {
        Log::debug("***DATA IS NULL");
        return false;
    }
    // A record with version 0 counts as unusable even when its date is good.
    if (dateOk && remoteData->version != 0) return true;
    Log::debug("--->" + std::to_string(remoteData->version) + " " + (dateOk ? "True" : "False"));
    return false;
}

// Clearing the record and the flag together has wide effect: serverTime returns nothing, and a
// download still under way is not stored when it arrives.
void NetworkManager::fail() {
    remoteData.reset();
    dateOk = false;
    Log::debug("***NETWORK FAILED!");
}

void NetworkManager::handleStart(int actionCode, const HttpResponse& r) {
    if (!r.ok) {
        Log::debug("ERR:" + r.error);
        fail();
        return;
    }
    try {
        RemoteData record;
        if (!fromJson(std::string_view(r.body), record)) {
            fail();
            Log::debug("***DATA CORRUPTED! - " + shortText(r.body));
            return;
        }
        // The record is put in place before it is judged, because check reads the member. A
        // rejected one is removed again by fail.
        remoteData = std::move(record);
        auto time = convertDate(remoteData->systemTime2);
        // check takes in the dateOk that convertDate has just set, so these two lines cannot
        // change places.
        dateOk = check();
        if (!dateOk) {
            fail();
            Log::debug("***DATA CORRUPTED! - " + shortText(r.body));
            return;
        }
        Log::debug("***SERVER TIME: " + remoteData->systemTime2 +
                   " VERSION: " + std::to_string(remoteData->version));
        // Stored before the gift manager and the listeners run, so a call to serverTime from there
        // already gets the new time.
        remoteData->currentTime = time;
        if (GlobalManager* gm = GlobalManager::instance; gm) {
            if (actionCode == ACTION_SAVE_NEXT_MAIN_GIFT_TIME)
                gm->get<GiftManager>().setNextMainGifTime(time);
            else if (actionCode == ACTION_CHECK_MAIN_GIFT_AND_SHOW)
                gm->get<GiftManager>().checkMainGift(time);
        }
        // An exception from a listener ends the whole sequence: later listeners, setGameData and
        // checkVersions are skipped.
        for (const auto& listener : listeners_) listener(actionCode, time);
        setGameData();
        // This action applies the settings and stops before the content versions are compared.
        if (actionCode == ACTION_ONLY_SET_DATA) return;
        checkVersions(language_rules::contentLanguage(engine()));
    } catch (const std::exception& e) {
        Log::debug(std::string("Err: ") + e.what());
    }
}

void NetworkManager::setGameData() {
    PermData* pd = permData();
    if (!pd || !remoteData) return;
    Log::debug("***Game Data is updated!");
    const RemoteData& d = *remoteData;
    // Values of 1 or less leave the field alone, so a missing or zero setting cannot wipe a
    // working one: 25 replaces the old value, 0 does not. The log mentions only real changes.
    auto apply = [](const char* name, int value, int& field) {
        if (value <= 1) return;
        if (field != value) Log::debug(std::string("***") + name + ": " + std::to_string(value));
        field = value;
    };
    apply("diamondAdAmount", d.diamondAdAmount, pd->diamondAdAmount);
    apply("diamondGameGiftVal", d.diamondGameGiftVal, pd->diamondGameGiftVal);
    apply("diamondIpucuCost", d.diamondIpucuCost, pd->diamondIpucuCost);
    apply("adFreqInSec", d.adFreqInSec, pd->adFreqInSec);
    // Writes to the same field as the line before and must come after it. With 60 and a global 90,
    // "Main" keeps 60 and other scenes get 90; a global value of 5 or less is ignored.
    if (language_rules::sceneName(engine()) != "Main" && d.adFreqInSecGlobal > 5)
        apply("adFreqInSecGlobal", d.adFreqInSecGlobal, pd->adFreqInSec);
    apply("startAdLevel", d.startAdLevel, pd->startAdLevel);
    // This call and the next have their own try blocks, so a failure in one stops neither the
    // other nor the save at the end.
    try {
        if (GlobalManager* gm = GlobalManager::instance)
            if (auto* privateAds = gm->find<PrivateAdsManager>())
                privateAds->setIsActive(d.isPrivateAdsActive);
    } catch (const std::exception& e) {
        Log::debug(std::string("setIsActive Err: ") + e.what());
    }
    try {
        if (GlobalManager* gm = GlobalManager::instance)
            gm->get<ScoreManager>().checkCountdownArea(d.isCountDownActive);
    } catch (const std::exception& e) {
        Log::debug(std::string("checkCountdownArea Err: ") + e.what());
    }
    pd->savePermData(true);
}

void NetworkManager::checkVersions(Lang lang) {
    PermData* pd = permData();
    if (!pd || !remoteData) return;
    const LangVersions v = versionsOf(lang);
    const int remote1 = (*remoteData).*(v.v1);
    const int remote2 = (*remoteData).*(v.v2);
    // Any difference counts, not just a higher number: with 7 stored and 5 on the server, the file
    // is fetched again, which lets the server go back to older content.
    if (remote1 != pd->versionField(lang)) {
        Log::debug("***Yeni version: " + std::to_string(remote1) + " " +
                   language_rules::code(lang));
        downloadData();
    } else {
        Log::debug("***Data is up to date");
    }
    // Turkish file 2 has always been fetched on any change; the others only once published.
    if ((lang == Lang::TR || remote2 != 0) && remote2 != pd->version2Field(lang)) downloadData2();
}

void NetworkManager::downloadData() {
    Log::debug("***S1 Downloading..");
    download(false);
}

void NetworkManager::downloadData2() {
    Log::debug("***S2 Downloading..");
    download(true);
}

void NetworkManager::download(bool second) {
    // The language is fixed when the request is made and travels with the callback. If the player
    // switches meanwhile, the answer is still stored under the language it was fetched for.
    const Lang lang = language_rules::contentLanguage(engine());
    const std::string suffix = language_rules::serverSuffix(lang);
    const std::string url =
        contentFolder + (second ? "zorvellaDataEnc2" : "zorvellaDataEnc") + suffix + ".json";
    Log::debug("***URL: " + url);
    requests_.get(engine().http(), url, kContentTimeout,
                  [this, second, lang](const HttpResponse& r) { handleDownload(second, lang, r); });
}

void NetworkManager::handleDownload(bool second, Lang lang, const HttpResponse& r) {
    if (!r.ok) {
        Log::debug("ERR:" + r.error);
        fail();
        return;
    }
    PermData* pd = permData();
    if (!pd) return;
    try {
        const std::string& text = r.body;
        // A body that is not sound content would only be thrown away by the loader later;
        // it is not stored, so the cached copy and its version stay as they are.
        std::string why;
        // The length is a cheap test before the decoding, which runs purely as a check: the text
        // itself is stored, not the decoded houses.
        bool sound = text.size() >= kMinContentChars;
        if (sound) {
            ContentDecodeResult decoded = ContentCodec::decode(text);
            sound = decoded.houses.has_value();
            why = decoded.error;
        }
        // The record is needed as well, because the version to store comes from it. If another
        // request has called fail since, the text is dropped and the stored version stays, so a
        // later check can fetch it again.
        if (!sound || !dateOk || !remoteData) {
            Log::debug("*** Data writing is NOT OK  length:" + std::to_string(text.size()) +
                       " OK:" + (dateOk ? "True" : "False") + (why.empty() ? "" : " " + why) +
                       "->" + shortText(text));
            return;
        }
        const LangVersions v = versionsOf(lang);
        const std::string code = language_rules::keySuffix(lang);
        // The content is written before its version. If the write throws, the old version remains
        // and the next comparison still sees a difference.
        if (second) {
            pd->writeData2(text, code);
            (pd->*(v.set2))((*remoteData).*(v.v2));
        } else {
            pd->writeData(text, code);
            (pd->*(v.set1))((*remoteData).*(v.v1));
        }
        Log::debug("*** Data writing is OK");
    } catch (const std::exception& e) {
        fail();
        Log::debug(std::string("Err: ") + e.what());
    }
}

// Sends the score with the player's current position. useResult marks a save made to claim a
// nickname: its outcome is then shown to the player, otherwise the answer just updates the boards.
void NetworkManager::updateServer(int score, bool useResult, const std::string& nickn) {
    PermData* pd = permData();
    if (!pd) return;
    try {
        Log::debug("***GAME IS SAVING... ");
        ScoreItem item;
        item.uid = pd->uid;
        // The stored nickname and the one passed in travel side by side in separate fields.
        item.nick = pd->nick;
        item.nickn = nickn;
        item.score = score;
        item.savedLevel = pd->currentLevelNo;
        // Level 12 with question index 3 is sent as "12-3".
        item.level =
            std::to_string(pd->currentLevelNo) + "-" + std::to_string(pd->currentQuestionIndex);
        item.screen = language_rules::sceneName(engine());
        item.diamond = std::to_string(pd->diamonds);
        item.appver = Device::appVersion();
        requests_.postJson(
            engine().http(), api + saveData, toJsonText(item), kRequestTimeout,
            [this, useResult](const HttpResponse& r) { handleScoreSave(useResult, r); });
    } catch (const std::exception&) {
        Log::debug("***ERROR SAVING GAME");
    }
}

void NetworkManager::handleScoreSave(bool useResult, const HttpResponse& r) {
    PermData* pd = permData();
    if (!pd) return;
    RankManager* rm = rankManager();
    ResultData d;
    if (!r.ok || !RankManager::readAnswer(r.body, d)) {
        Log::debug("ERR:" + (r.error.empty() ? std::string("not a ranking record") : r.error));
        // A failed claim takes the nickname back before the ranking screen is told; an ordinary
        // save that fails changes nothing.
        if (useResult) {
            pd->unsetNick();
            if (rm) rm->enterNickFailedAction();
        }
        return;
    }
    try {
        // The place before this answer, for the arrow: the nickname step below stores the new one.
        const int before = pd->rank;
        scoreResult = d;
        // The raw answer is stored, not the parsed record, and only after readAnswer has accepted
        // it.
        pd->setScoreBoard(r.body);
        pd->setNick(d.nick);
        if (useResult && rm) {
            // An answer that names no nickname did not take the one sent (a refused save
            // still brings the boards back).
            if (!d.nick.empty())
                rm->enterNickReturnAction();
            else
                rm->enterNickFailedAction();
        }
        const int place = d.general.rank;
        // A place of 0 or less is no ranking, so the display is left alone. A smaller number is
        // better: from 8 to 5 calls setUp, from 5 to 8 setDown, and an equal place neither.
        if (rm && place > 0) {
            if (place < before)
                rm->setUp();
            else if (place > before)
                rm->setDown();
            rm->setRank(d);
        }
    } catch (const std::exception& e) {
        Log::debug(std::string("**Err: ") + e.what());
    }
}

void NetworkManager::getRankData(int datatype) {
    PermData* pd = permData();
    if (!pd) return;
    const std::string url = api + getBasicsLeaderBoard + pathSegment(pd->uid);
    logFailure(Log::Level::Debug, "Err: ", [] {
        if (RankManager* rm = rankManager()) rm->showLoading(true);
    });
    // The callback keeps its own copy of the address, which the log lines need after this method
    // has returned.
    requests_.get(
        engine().http(), url, kRequestTimeout,
        [this, datatype, url](const HttpResponse& r) { handleRankData(datatype, url, r); });
}

void NetworkManager::handleRankData(int datatype, const std::string& url, const HttpResponse& r) {
    RankManager* rm = rankManager();
    if (!r.ok) {
        Log::debug("ERR:" + r.error + " URL:" + url);
        // This also discards the start record and server time, not just the ranking attempt.
        fail();
        if (rm) rm->rankRequestFailed();
        return;
    }
    try {
        // The loading sign goes before the answer is read, so a bad answer cannot leave it
        // standing.
        if (rm) rm->showLoading(false);
        Log::debug("***DATA GELDI: " + url + " " + shortText(r.body));
        ResultData d;
        // Anything but a ranking answer is not stored: the last good board stays.
        if (!RankManager::readAnswer(r.body, d)) throw std::runtime_error("not a ranking record");
        scoreResult = d;
        // The board is stored even without a RankManager to show it.
        if (PermData* pd = permData()) pd->setScoreBoard(r.body);
        if (rm) rm->fillScoreBoard(d, datatype);
    } catch (const std::exception& e) {
        // The throw above lands here too, so an unreadable ranking and an error while filling the
        // board end the same way.
        fail();
        Log::debug(std::string("Err: ") + e.what());
        if (rm) rm->rankRequestFailed();
    }
}

}  // namespace qm
