/*
 * Keeps the player's state in memory and mirrors it to Prefs, with the credentials in the secure
 * store. initPermData() fills the fields at start-up; later a setter changes its field first and
 * then hands a write to store(), which runs it in a transaction and keeps a failed one in
 * pendingWrites_ for a timed retry. loadQuestions() fills the question store for the current
 * content language, trying cached text before the shipped files, and then moves the position to a
 * house that has questions. The position fields hold one language at a time, so
 * runLanguageLevels() must have loaded them before they are checked or saved.
 */
#include "persistence/perm_data.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/saturating.hpp"
#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/secure/secure_store.hpp"
#include "engine/text/utf8.hpp"
#include "engine/time/scheduler.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "persistence/content_codec.hpp"
#include "ui/notice_bar.hpp"

namespace qm {
namespace {

// A function-local static is built on first use, so the folder can be set before other start-up
// code runs. The returned reference serves both reading and writing.
std::string& contentDirOverrideStorage() {
    static std::string folder;
    return folder;
}

constexpr const char* kClaimedGiftKey = "claimedGiftKeyN";

// Absent keys give the field's default; a value of another type gives the type's own default
// (0, empty text), as the platform store does.
int readInt(const Prefs& prefs, const std::string& key, int def) {
    switch (prefs.typeOf(key)) {
        case Prefs::Type::Absent:
            return def;
        case Prefs::Type::Int:
            return prefs.getInt(key, def);
        default:
            return 0;
    }
}

// Absent, wrongly typed and empty all come back as empty text here; a caller that must tell an
// absent key apart uses optionalText().
std::string readText(const Prefs& prefs, const std::string& key) {
    return prefs.typeOf(key) == Prefs::Type::String ? prefs.getString(key) : std::string();
}

// Only an absent key gives nullopt. A key that holds a number, for example, gives a set but empty
// text.
std::optional<std::string> optionalText(const Prefs& prefs, const std::string& key) {
    if (!prefs.hasKey(key)) return std::nullopt;
    return readText(prefs, key);
}

// A decimal integer, blanks around it allowed; anything else is nullopt.
std::optional<int> parseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Line ends are cut only at the back, so "12\r\n" gives 12 while a text that starts with a
    // line break is refused.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a". A value too large for int arrives as an error code, and a leading plus sign is
    // refused too; "-3" gives -3.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Wraps the entries as {"list":[...]} in the order given; no entries give {"list":[]}, not an
// empty text.
std::string listJson(const std::vector<nlohmann::ordered_json>& items) {
    nlohmann::ordered_json doc;
    doc["list"] = nlohmann::ordered_json::array();
    for (const auto& item : items) doc["list"].push_back(item);
    return doc.dump();
}

std::vector<nlohmann::ordered_json> parseItems(const std::vector<std::string>& texts,
                                               const char* listName) {
    std::vector<nlohmann::ordered_json> items;
    items.reserve(texts.size());
    for (const auto& text : texts) {
        // With exceptions switched off, a text that cannot be parsed comes back as a discarded
        // value. Only that entry is dropped and the rest of the list survives.
        auto item = nlohmann::ordered_json::parse(text, nullptr, false);
        if (item.is_discarded()) {
            Log::warn(std::string("an entry of the ") + listName + " list is not JSON; left out");
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The first question whose answer the play screen cannot lay out (it has rows of 4 to 7
// boxes), as a text; empty when every answer fits.
std::string unplayableAnswer(const HouseMap& houses) {
    for (const auto& [house, list] : houses)
        for (const Question& q : list) {
            // Letters are counted with utf8::length because size() counts bytes: "çay" has 3
            // letters but 4 bytes in UTF-8.
            const size_t n = utf8::length(q.answer);
            if (n < QuestionBase::kMinAnswerLetters || n > QuestionBase::kMaxAnswerLetters)
                return "question " + std::to_string(q.id) + " of house " + std::to_string(house) +
                       " has an answer of " + std::to_string(n) + " letters";
        }
    return {};
}

// Leaves out the questions no row can show, one log line each; what stays can be played.
void dropUnplayableAnswers(HouseMap& houses, const std::string& file) {
    // The house number enters the lambda as h, since not every compiler lets a lambda capture a
    // structured binding directly. A house that loses its last question stays in the map with an
    // empty list, which ensurePlayablePosition() treats like a house that is not there.
    for (auto& [house, list] : houses)
        std::erase_if(list, [&, h = house](const Question& q) {
            const size_t n = utf8::length(q.answer);
            if (n >= QuestionBase::kMinAnswerLetters && n <= QuestionBase::kMaxAnswerLetters)
                return false;
            Log::error("content file " + file + ": question " + std::to_string(q.id) +
                       " of house " + std::to_string(h) + " has an answer of " + std::to_string(n) +
                       " letters; it is left out");
            return true;
        });
}

}  // namespace

// Makes soundSet() callable by its name through the registry.
void PermData::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "soundSet", [this] { soundSet(); });
}

// An explicitly set store wins, then one on the same object, then one among the scene's managers.
// The result can be null, so load() and ensurePlayablePosition() check it.
QuestionBase* PermData::questionBase() const {
    if (questionBase_) return questionBase_;
    if (auto* own = object().getComponent<QuestionBase>()) return own;
    return scene().managers().find<QuestionBase>();
}

// ---------------------------------------------------------------------------------------------
// Start-up and saving

void PermData::initPermData() {
    Prefs& p = engine().prefs();

    // These stay optional so that "never stored" remains different from "stored as empty";
    // nextMainGiftTimeExists() relies on the same distinction for its own field.
    inboxData = optionalText(p, "inboxData");
    bilgiDepoData = optionalText(p, "bilgiDepoData");
    // Reading a credential can also write: a plain copy found in Prefs is moved to the secure
    // store on the way.
    accessToken = readCredential("accessToken");
    refreshToken = readCredential("refreshToken");
    email = optionalText(p, "email");
    password = readCredential("password");

    // The 0 for an absent key looks the same as a stored 0; isConsentResponsed() tells the two
    // apart.
    consent = readInt(p, "consent", 0);
    adFreqInSec = readInt(p, "adFreqInSec", 300);
    startAdLevel = readInt(p, "startAdLevel", 3);
    diamondGameGiftVal = readInt(p, "diamondGameGiftVal", 100);
    diamondAdAmount = readInt(p, "diamondAdAmount", 50);
    diamondIpucuCost = readInt(p, "diamondIpucuCost", 50);
    sounds = readInt(p, "sounds", 1);

    for (Lang lang : {Lang::TR, Lang::EN, Lang::RU, Lang::DE, Lang::ES, Lang::DU}) {
        // versionField() returns a reference, so this assigns the member that belongs to the
        // language. Versions are loaded for all six languages, while the position is loaded for
        // the current one alone.
        versionField(lang) = readInt(p, versionKey(lang), 1);
        version2Field(lang) = readInt(p, version2Key(lang), 1);
    }

    rank = readInt(p, "rank", kNoRank);
    nickSetted = readInt(p, "nickSetted", 0);

    uid = readText(p, "uid");
    // An empty identifier (absent, or a value of another type) would name no player at all.
    if (uid.empty()) uid = std::to_string(nanoTime());

    nick = readText(p, "nick");
    scoreBoard = readText(p, "scoreBoard");
    score = readInt(p, "score", 0);
    gameFinished = readInt(p, "gameFinished", 0);

    // Stored at once, so a new identifier stays the same from the first start on.
    setUid();

    sessionStart = readInt(p, "sessionStart", 0);

    // Loads house, question number and index for the content language in use now.
    runLanguageLevels();

    nextMainGiftTime = optionalText(p, "nextMainGiftTimeN");
    claimedGiftKey = optionalText(p, kClaimedGiftKey);
    rateus = readInt(p, "rateus", 0);
    // Derived from rateus, not stored on its own; any value other than 1 reads as not clicked.
    rateUsClicked = rateus == 1;
    mainGiftDay = readInt(p, "mainGiftDayN", 1);
    diamonds = readInt(p, "diamonds", 250);

    // Comes last because it shows diamondAdAmount and diamondIpucuCost, which must have been read
    // by then.
    setGameDimaondTexts();
}

bool PermData::savePermData(bool withLevels) {
    const Lang lang = language_rules::contentLanguage(engine());
    // The two names keep two pending entries apart. A successful save without the position must
    // not clear a failed "state+position", because the position in that entry is still unwritten.
    // The chain of && stops at the first key that fails and reports the whole write as failed.
    const bool ok =
        store(withLevels ? "state+position" : "state", [this, withLevels, lang](Prefs& p) {
            // After a cloud load the positions were written straight into their keys; the ones
            // in memory are stale then and must not overwrite them.
            return p.setInt("diamondGameGiftVal", diamondGameGiftVal) &&
                   p.setInt("diamondAdAmount", diamondAdAmount) &&
                   p.setInt("diamondIpucuCost", diamondIpucuCost) &&
                   p.setInt("adFreqInSec", adFreqInSec) && p.setInt("startAdLevel", startAdLevel) &&
                   (!withLevels || writeLevels(p, lang)) && p.setInt("diamonds", diamonds);
        });
    // A full save also covers an earlier one without the position.
    if (ok && withLevels) pendingWrites_.erase("state");
    // Refreshes the prices on the screen even when storing failed, since the fields in memory are
    // what the game goes on with.
    setGameDimaondTexts();
    return ok;
}

// Each value is written on its own, not in one transaction. Credentials go to the secure store,
// where a failure is only logged; email and uid go through store() and its retry.
void PermData::saveUserData() {
    writeCredential("accessToken", accessToken);
    writeCredential("refreshToken", refreshToken);
    writeOptionalText("email", email);
    writeCredential("password", password);
    setUid();
}

void PermData::setUid() {
    storeText("uid", uid);
    Log::debug("Uid: " + uid);
}

std::int64_t PermData::nanoTime() {
    return nanoTime(Device::counterNanos());
}

// While the multiplication does not wrap, the first two steps cancel out and the result is the
// counter times 100: 1234567 becomes 12345670000, then 1234567 again, then 123456700. From about
// 922 trillion on, the product wraps, the steps no longer cancel and the result may be negative.
// Zero and negative counters give 0.
std::int64_t PermData::nanoTime(std::int64_t counter) {
    if (counter <= 0) return 0;
    // Wrapping 64-bit arithmetic: a counter past 2^63/10^4 wraps instead of being undefined.
    auto scaled = static_cast<std::int64_t>(static_cast<std::uint64_t>(counter) * 10000u);
    auto divided = scaled / 10000;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(divided) * 100u);
}

// Credentials live in the secure store. A plain value an older store kept in Prefs is moved
// there; the plain copy is removed only once the sealed one is written.
std::optional<std::string> PermData::readCredential(const char* key) {
    Prefs& p = engine().prefs();
    SecureStore& s = engine().secure();
    std::optional<std::string> sealed = s.getString(key);
    // No plain copy: the answer is the sealed value, or nullopt when neither store has one.
    if (!p.hasKey(key)) return sealed;
    // With both copies present the sealed one wins. This also finishes a move that was interrupted
    // after the sealed value was written but before the plain one was gone.
    if (sealed) {
        p.deleteKey(key);
        Log::info(std::string("removed a stale plain copy of ") + key);
        return sealed;
    }
    std::string plain = readText(p, key);
    if (s.setString(key, plain)) {
        p.deleteKey(key);
        // Checkpoint now, so the plain copy does not linger in the store's write-ahead log.
        p.flush();
        Log::info(std::string("moved ") + key + " into the secure store");
    } else {
        // The plain value is still returned, so this session can use it, and because its key
        // remains, the next read tries the move again.
        Log::warn(std::string("could not move ") + key + " into the secure store; kept as it was");
    }
    return plain;
}

void PermData::writeCredential(const char* key, const std::optional<std::string>& value) {
    SecureStore& s = engine().secure();
    // nullopt removes the credential, whereas an empty text is stored like any other value.
    if (value) {
        if (!s.setString(key, *value))
            Log::warn(std::string("could not store ") + key + " in the secure store");
    } else {
        s.deleteKey(key);
    }
    Prefs& p = engine().prefs();
    // A plain copy left behind would come back: after a removal readCredential() would find no
    // sealed value, take the plain one and seal it again.
    if (p.hasKey(key)) p.deleteKey(key);
}

// The value is captured by copy, so a retry writes exactly this one. A later call with the same
// key replaces the pending write or, if it succeeds, clears it. The key is kept as a bare pointer
// and must outlive the retry, as a string literal does.
void PermData::writeOptionalText(const char* key, const std::optional<std::string>& value) {
    store(key,
          [key, value](Prefs& p) { return value ? p.setString(key, *value) : p.deleteKey(key); });
}

// ---------------------------------------------------------------------------------------------
// Writing, with the retry of what failed

bool PermData::store(const std::string& what, Write write) {
    // The name in what is both the log text and the key of pendingWrites_, so writes that replace
    // each other must share a name and independent ones must not.
    Prefs& p = engine().prefs();
    if (p.transaction([&] { return write(p); })) {
        // An older failed write of the same name is obsolete now; left in place, it would be run
        // again by the timer.
        pendingWrites_.erase(what);
        return true;
    }
    Log::error("PermData: " + what + " could not be stored; trying again every " +
               std::to_string(static_cast<int>(kRetrySeconds)) + " s");
    // Replaces an earlier failure of the same name, so there is at most one pending write for
    // each. The move has to come after the transaction, which still calls write.
    pendingWrites_[what] = std::move(write);
    reportWriteFailure();
    // One timer serves all pending writes; further failures join the map without starting another.
    if (!retryTask_.active())
        retryTask_ = engine().scheduler().every(
            kRetrySeconds, [this] { retryWrites(); }, this);
    return false;
}

// The field is captured by reference and may be read seconds later by a retry, so it must be a
// member of this object. A local variable or a temporary would dangle. The same holds for the key
// pointer.
bool PermData::storeInt(const char* key, const int& field) {
    return store(key, [key, &field](Prefs& p) { return p.setInt(key, field); });
}

bool PermData::storeText(const char* key, const std::string& field) {
    return store(key, [key, &field](Prefs& p) { return p.setString(key, field); });
}

void PermData::retryWrites() {
    Prefs& p = engine().prefs();
    // Each write reads the fields as they are now, so a retry stores the latest values.
    for (auto it = pendingWrites_.begin(); it != pendingWrites_.end();) {
        Write& write = it->second;
        // The first failure ends the round, and the entries behind it wait for the next one. With
        // three pending and the second failing, the first is already gone and two remain.
        if (!p.transaction([&] { return write(p); })) return;  // still failing: wait again
        Log::info("PermData: " + it->first + " is stored now");
        it = pendingWrites_.erase(it);
    }
    // Reached only when the map is empty, so the timer never stops while a write is outstanding.
    retryTask_.stop();
    // A later failure is news again.
    failureReported_ = false;
}

void PermData::reportWriteFailure() {
    // The player is told once per series of failures, not at each retry or each new failing key.
    // The flag is cleared when retryWrites() has emptied the map.
    if (failureReported_) return;
    failureReported_ = true;
    if (NoticeBar::instance) {
        NoticeBar::instance->show(LanguageManager::getKaydedilemedi(),
                                  2 * NoticeBar::kShownSeconds);
    } else {
        Log::warn("PermData: there is no notice bar to tell the player that saving failed");
    }
}

// ---------------------------------------------------------------------------------------------
// Setters

void PermData::setNick(const std::string& value) {
    // The member must be set before storing, because storeText() keeps a reference to it and not
    // the text passed in. The other setters follow the same order.
    nick = value;
    storeText("nick", nick);
}

// Stores an empty nick rather than deleting the key, and leaves nickSetted as it is.
void PermData::unsetNick() {
    setNick(std::string());
}

void PermData::setNickSetted() {
    nickSetted = 1;
    storeInt("nickSetted", nickSetted);
}

void PermData::setScoreBoard(const std::string& value) {
    scoreBoard = value;
    storeText("scoreBoard", scoreBoard);
}

void PermData::saveRank(int value) {
    rank = value;
    storeInt("rank", rank);
}

void PermData::setAndSaveScore(int value) {
    score = value;
    storeInt("score", score);
}

void PermData::setGameFinished() {
    gameFinished = 1;
    storeInt("gameFinished", gameFinished);
}

void PermData::setRatedUs() {
    rateus = 1;
    storeInt("rateus", rateus);
}

bool PermData::isConsentResponsed() const {
    // Asks for the key and not the value, since a stored 0 is an answer as well.
    return engine().prefs().hasKey("consent");
}

void PermData::setConsent(int value) {
    consent = value;
    storeInt("consent", consent);
}

void PermData::soundSet() {
    // The button sound plays while sounds are still (or already) on.
    if (sounds == 1) {
        if (screen_) screen_->playButtonSound();
        sounds = 0;
    } else {
        // Any value other than 1 counts as off, here and in checkSoundsCurrentState(), so a toggle
        // always ends at 0 or 1.
        sounds = 1;
        if (screen_) screen_->playButtonSound();
    }
    storeInt("sounds", sounds);
    checkSoundsCurrentState();
}

void PermData::checkSoundsCurrentState() {
    if (screen_) screen_->showSoundState(sounds == 1);
}

void PermData::saveInboxList(const std::vector<nlohmann::ordered_json>& items) {
    inboxData = listJson(items);
    // The lambda reads the member when it runs, so a retry writes the newest list. value_or()
    // covers the case that the optional was emptied in the meantime.
    store("inboxData",
          [this](Prefs& p) { return p.setString("inboxData", inboxData.value_or("")); });
}

void PermData::saveBilgiDeopsuList(const std::vector<nlohmann::ordered_json>& items) {
    bilgiDepoData = listJson(items);
    store("bilgiDepoData",
          [this](Prefs& p) { return p.setString("bilgiDepoData", bilgiDepoData.value_or("")); });
}

// Entries that are not JSON are dropped by parseItems(); if none is left, an empty list is stored
// in place of the old one.
void PermData::saveInboxList(const std::vector<std::string>& itemTexts) {
    saveInboxList(parseItems(itemTexts, "inbox"));
}

void PermData::saveBilgiDeopsuList(const std::vector<std::string>& itemTexts) {
    saveBilgiDeopsuList(parseItems(itemTexts, "info depot"));
}

void PermData::increaseAndSaveMainGiftDay() {
    // A plain + 1 at the largest int would be undefined behaviour.
    mainGiftDay = addSaturating(mainGiftDay, 1);
    storeInt("mainGiftDayN", mainGiftDay);
    Log::debug("MAIN GFT DAY INCREASED! " + std::to_string(mainGiftDay));
}

void PermData::resetAndSaveMainGiftDay() {
    // Day 1 is also what initPermData() assumes when the key is absent.
    mainGiftDay = 1;
    storeInt("mainGiftDayN", mainGiftDay);
}

void PermData::saveNextMainGiftTime(const std::string& value) {
    nextMainGiftTime = value;
    store("nextMainGiftTimeN", [this](Prefs& p) {
        return p.setString("nextMainGiftTimeN", nextMainGiftTime.value_or(""));
    });
}

bool PermData::nextMainGiftTimeExists() const {
    // Looks at memory, not at Prefs, so a time whose write is still pending exists already; an
    // empty text counts as existing too.
    return nextMainGiftTime.has_value();
}

// Day and month are not padded: 5 March 2030 gives "5-3-2030". The stored text is compared with a
// freshly built one, so another format would make a claimed gift look unclaimed. It contains no
// '@', which lets it travel as one part of the progress text.
std::string PermData::claimedGiftKeyText(int year, unsigned month, unsigned day) {
    return std::to_string(day) + "-" + std::to_string(month) + "-" + std::to_string(year);
}

std::string PermData::claimedGiftKeyText(std::chrono::year_month_day date) {
    return claimedGiftKeyText(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                              static_cast<unsigned>(date.day()));
}

void PermData::saveClaimedGiftKey(std::chrono::year_month_day date) {
    // Only the latest claimed date is kept; each claim overwrites the one before.
    claimedGiftKey = claimedGiftKeyText(date);
    store(kClaimedGiftKey,
          [this](Prefs& p) { return p.setString(kClaimedGiftKey, claimedGiftKey.value_or("")); });
}

// The chrono types do not check the date, so 31 February would pass through as "31-2-..."; the
// caller has to supply a real one.
void PermData::saveClaimedGiftKey(int year, unsigned month, unsigned day) {
    saveClaimedGiftKey(std::chrono::year_month_day{
        std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}});
}

bool PermData::todaysGiftClaimed(std::chrono::year_month_day date) const {
    const Prefs& p = engine().prefs();
    // The answer comes from the stored key and not from the claimedGiftKey field. A value of
    // another type counts as not claimed.
    return p.typeOf(kClaimedGiftKey) == Prefs::Type::String &&
           p.getString(kClaimedGiftKey) == claimedGiftKeyText(date);
}

bool PermData::todaysGiftClaimed(int year, unsigned month, unsigned day) const {
    return todaysGiftClaimed(std::chrono::year_month_day{
        std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}});
}

void PermData::increaseAndSaveSessionStarted(int amount) {
    sessionStart = addSaturating(sessionStart, amount);
    storeInt("sessionStart", sessionStart);
}

void PermData::setInterstitialTime() {
    // Time and flag live in memory only; neither is written to Prefs.
    interstitialTime = Device::now();
    isInterstitialInit = true;
}

void PermData::setGameDimaondTexts() {
    if (screen_) screen_->showGameDiamondPrices(diamondAdAmount, diamondIpucuCost);
}

// ---------------------------------------------------------------------------------------------
// Content versions

void PermData::setVersion(int& field, const std::string& key, int version) {
    field = version;
    // The key is copied into the lambda because callers pass a temporary built by versionKey() or
    // version2Key(). The field is taken by reference and must be a member, so that a retry stores
    // its latest value.
    store(key, [key, &field](Prefs& p) { return p.setInt(key, field); });
}

// In each of these setters the field and the key must name the same language and file as
// versionField() and version2Field() do, because start-up and writeLevels() go through those two.
void PermData::setCurrentDataVersion(int v) {
    setVersion(currentDataVersion, versionKey(Lang::TR), v);
}
void PermData::setCurrentData2Version(int v) {
    setVersion(currentData2Version, version2Key(Lang::TR), v);
}
void PermData::setCurrentDataENVersion(int v) {
    setVersion(currentDataENVersion, versionKey(Lang::EN), v);
}
void PermData::setCurrentDataEN2Version(int v) {
    setVersion(currentDataEN2Version, version2Key(Lang::EN), v);
}
void PermData::setCurrentDataESVersion(int v) {
    setVersion(currentDataESVersion, versionKey(Lang::ES), v);
}
void PermData::setCurrentDataES2Version(int v) {
    setVersion(currentDataES2Version, version2Key(Lang::ES), v);
}
void PermData::setCurrentDataDEVersion(int v) {
    setVersion(currentDataDEVersion, versionKey(Lang::DE), v);
}
void PermData::setCurrentDataDE2Version(int v) {
    setVersion(currentDataDE2Version, version2Key(Lang::DE), v);
}
void PermData::setCurrentDataDUVersion(int v) {
    setVersion(currentDataDUVersion, versionKey(Lang::DU), v);
}
void PermData::setCurrentDataDU2Version(int v) {
    setVersion(currentDataDU2Version, version2Key(Lang::DU), v);
}
void PermData::setCurrentDataRUVersion(int v) {
    setVersion(currentDataRUVersion, versionKey(Lang::RU), v);
}
void PermData::setCurrentDataRU2Version(int v) {
    setVersion(currentDataRU2Version, version2Key(Lang::RU), v);
}

// Returns a reference so that loading can assign through it. There is no default label, which lets
// compilers warn when a new language lacks a case; Turkish leaves the switch and uses the last
// return.
int& PermData::versionField(Lang lang) {
    switch (lang) {
        case Lang::EN:
            return currentDataENVersion;
        case Lang::ES:
            return currentDataESVersion;
        case Lang::DE:
            return currentDataDEVersion;
        case Lang::RU:
            return currentDataRUVersion;
        case Lang::DU:
            return currentDataDUVersion;
        case Lang::TR:
            break;
    }
    return currentDataVersion;
}

// The counterpart of versionField() for the second content file; a new language needs a case in
// both.
int& PermData::version2Field(Lang lang) {
    switch (lang) {
        case Lang::EN:
            return currentDataEN2Version;
        case Lang::ES:
            return currentDataES2Version;
        case Lang::DE:
            return currentDataDE2Version;
        case Lang::RU:
            return currentDataRU2Version;
        case Lang::DU:
            return currentDataDU2Version;
        case Lang::TR:
            break;
    }
    return currentData2Version;
}

// ---------------------------------------------------------------------------------------------
// Keys and files of a content language (Turkish has no code in them)

std::string PermData::levelNoKey(Lang l) {
    // These texts name data already stored on players' devices, so changing one makes the old
    // value unreachable. For Turkish the keys are plainly "currentLevelNo", "currentDataVersion"
    // and "currentData2Version".
    return "currentLevelNo" + language_rules::keySuffix(l);
}
std::string PermData::questionNoKey(Lang l) {
    return "currentQuestionNo" + language_rules::keySuffix(l);
}
std::string PermData::questionIndexKey(Lang l) {
    return "currentQuestionIndex" + language_rules::keySuffix(l);
}
std::string PermData::versionKey(Lang l) {
    return "currentData" + language_rules::keySuffix(l) + "Version";
}
std::string PermData::version2Key(Lang l) {
    return "currentData" + language_rules::keySuffix(l) + "2Version";
}
std::string PermData::cacheKey(Lang l) {
    return "zvqdata" + language_rules::keySuffix(l);
}
std::string PermData::cacheKey2(Lang l) {
    // The 2 follows the language here but precedes it in the shipped file name, so neither name
    // can be derived from the other by adding an ending.
    return "zvqdata" + language_rules::keySuffix(l) + "2";
}
std::string PermData::shippedFile(Lang l) {
    return "zorvellaData" + language_rules::keySuffix(l) + ".json";
}
std::string PermData::shippedFile2(Lang l) {
    return "zorvellaData2" + language_rules::keySuffix(l) + ".json";
}

// ---------------------------------------------------------------------------------------------
// Content cache

bool PermData::writeData(const std::string& text, const std::string& suffix) {
    const std::string key = "zvqdata" + suffix;
    // The text is stored unchecked; load() decides whether it can be used. It is captured by copy
    // because no member holds it for a retry.
    store(key, [key, text](Prefs& p) { return p.setString(key, text); });
    // Loads from Prefs for the current content language, not from the text given. The suffix must
    // therefore match keySuffix() of that language for the new text to take effect, and the result
    // speaks of loading, not of storing.
    return loadQuestions();
}

bool PermData::writeData2(const std::string& text, const std::string& suffix) {
    // Must build the same key as cacheKey2(), with the suffix before the 2.
    const std::string key = "zvqdata" + suffix + "2";
    store(key, [key, text](Prefs& p) { return p.setString(key, text); });
    return loadQuestions();
}

bool PermData::loadQuestions() {
    Lang lang = language_rules::contentLanguage(engine());
    return load(shippedFile(lang), shippedFile2(lang), cacheKey(lang), cacheKey2(lang));
}

bool PermData::load(const std::string& shipped1, const std::string& shipped2,
                    const std::string& cacheKey1, const std::string& cacheKey2) {
    QuestionBase* store = questionBase();
    if (!store) {
        Log::error("content not loaded: there is no question store");
        return false;
    }
    Prefs& p = engine().prefs();

    // The references point to the parameters of load(), so a Source must not outlive the call. The
    // member pointer lets one loop fill both data and data2.
    struct Source {
        const std::string& shipped;
        const std::string& cacheKey;
        HouseMap QuestionBase::*target;
        bool cached = false;
        std::string text;
    };
    Source sources[2] = {{shipped1, cacheKey1, &QuestionBase::data},
                         {shipped2, cacheKey2, &QuestionBase::data2}};

    // Both texts first, so a missing shipped file leaves the store as it was.
    for (Source& s : sources) {
        // The mere presence of the key makes the cached text the first choice; the shipped file is
        // read here only when there is none.
        s.cached = p.hasKey(s.cacheKey);
        if (s.cached) {
            s.text = p.getString(s.cacheKey);
        } else if (auto text = loadData2(s.shipped)) {
            s.text = std::move(*text);
        } else {
            return false;
        }
    }

    for (Source& s : sources) {
        HouseMap& target = store->*(s.target);
        std::string failure;
        ContentDecodeResult decoded = ContentCodec::decode(s.text);
        // Cached content is judged as a whole: a single answer that does not fit rejects the file,
        // because the shipped one can take its place. Shipped content has nothing behind it, so it
        // loses only the questions concerned.
        if (decoded.houses && s.cached) failure = unplayableAnswer(*decoded.houses);
        if (decoded.houses && !s.cached) dropUnplayableAnswers(*decoded.houses, s.shipped);
        if (decoded.houses && failure.empty()) {
            // Installed before the probe, because the probe asks the question store itself.
            target = std::move(*decoded.houses);
            // The probe: the store must answer for the player's house, with questions. For a
            // house from 21 the probe after file 1 reads file 2 as it is at this moment.
            try {
                // On success the loop goes to the next source and skips the fallback below.
                if (store->getCurrentSetQuestionCount() > 0) continue;
                failure = "house " + std::to_string(currentLevelNo) + " is empty";
            } catch (const QuestionLookupError& e) {
                failure = e.what();
            }
        } else if (!decoded.houses) {
            failure = decoded.error;
        }
        Log::debug("***" + failure + " (" + (s.cached ? s.cacheKey : s.shipped) + "); using " +
                   s.shipped);

        if (!s.cached) {
            // The text already was the shipped file.
            if (decoded.houses) continue;
            Log::error("content file " + s.shipped + " is not usable: " + failure);
            return false;
        }
        // From here on the source was cached text that was refused, and the shipped file replaces
        // it. The cache key is left alone, so the next load tries the cached text first again.
        auto shippedText = loadData2(s.shipped);
        if (!shippedText) return false;
        ContentDecodeResult fallback = ContentCodec::decode(*shippedText);
        if (!fallback.houses) {
            Log::error("content file " + s.shipped + " is not usable: " + fallback.error);
            return false;
        }
        dropUnplayableAnswers(*fallback.houses, s.shipped);
        target = std::move(*fallback.houses);
    }

    // Needs both maps in place, since the player's house or its replacement can be in either.
    ensurePlayablePosition();
    return true;
}

bool PermData::ensurePlayablePosition() {
    QuestionBase* store = questionBase();
    if (!store) return false;
    auto countOf = [store](int house) {
        // The house number alone decides which map is asked. A house listed in the wrong file
        // counts as having no questions.
        const HouseMap& map =
            house <= QuestionBase::kLastFirstFileHouse ? store->data : store->data2;
        auto it = map.find(house);
        return it == map.end() ? 0 : static_cast<int>(it->second.size());
    };
    // The old position is kept for the comparison and the log line below.
    const int house = currentLevelNo;
    const int index = currentQuestionIndex;
    const int questionNo = currentQuestionNo;
    if (countOf(house) == 0) {
        // The player got this far: the next house with questions, else the last one before.
        int best = 0;
        for (const HouseMap* map : {&store->data, &store->data2})
            for (const auto& [n, list] : *map) {
                // Uses countOf() and not the size of the list, so a house that is empty or stands
                // in the wrong map is never chosen.
                if (countOf(n) == 0) continue;
                const bool ahead = n > house;
                const bool bestAhead = best > house;
                // Any house ahead beats any behind; among those ahead the lowest wins, among those
                // behind the highest. At house 7 with 3, 5, 9 and 12 available, best goes 3, 5, 9
                // and stays there, since 12 is farther away. With only 3 and 5 it ends at 5. A
                // best of 0 means none found yet.
                if (best == 0 || (ahead && (!bestAhead || n < best)) ||
                    (!ahead && !bestAhead && n > best))
                    best = n;
            }
        if (best == 0) {
            Log::error("the content has no house with questions; the position stays at house " +
                       std::to_string(house));
            return false;
        }
        currentLevelNo = best;
        // An index from the old house means nothing in the new one; the question number is carried
        // over.
        currentQuestionIndex = 0;
    }
    // The lower bounds equal the values runLanguageLevels() uses for absent keys.
    if (currentQuestionIndex < 0) currentQuestionIndex = 0;
    if (currentQuestionNo < 1) currentQuestionNo = 1;
    // A position that needed no change is neither logged nor written.
    if (house == currentLevelNo && index == currentQuestionIndex && questionNo == currentQuestionNo)
        return true;
    Log::warn("the stored position (house " + std::to_string(house) + ", index " +
              std::to_string(index) + ", question " + std::to_string(questionNo) +
              ") cannot be played with this content; going on at house " +
              std::to_string(currentLevelNo) + ", index " + std::to_string(currentQuestionIndex) +
              ", question " + std::to_string(currentQuestionNo));
    // Saved at once, so the next start does not repeat the repair. The result can be ignored
    // because store() keeps a failed write for the retry.
    runLanguageSaveLevels();
    return true;
}

void PermData::setContentDirOverride(const std::string& folder) {
    contentDirOverrideStorage() = folder;
}

const std::string& PermData::contentDirOverride() {
    return contentDirOverrideStorage();
}

std::string PermData::shippedContentPath(const std::string& fileName) const {
    const std::string& folder = contentDirOverrideStorage();
    // An empty override means the engine's own asset folder, so setting an empty text switches the
    // override off.
    if (!folder.empty()) return (std::filesystem::path(folder) / fileName).string();
    return engine().assetPath("content/" + fileName);
}

std::optional<std::string> PermData::loadData2(const std::string& fileName) const {
    const std::string path = shippedContentPath(fileName);
    std::error_code ec;
    // The error_code overload reports problems as false instead of throwing, and a folder of that
    // name is refused as well.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::error("content file " + fileName + " is missing or not a file (" + path + ")");
        return std::nullopt;
    }
    // Binary mode hands the bytes over without line-end conversion. An empty file gives an empty
    // text and not nullopt, so it is left to the decoder to judge.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Log::error("content file " + fileName + " cannot be read (" + path + ")");
        return std::nullopt;
    }
    return std::move(text).str();
}

// ---------------------------------------------------------------------------------------------
// Per-language position

void PermData::runLanguageLevels() {
    Lang lang = language_rules::contentLanguage(engine());
    if (lang == Lang::RU) Log::debug("RU VERSION INIT!!! ------------");
    const Prefs& p = engine().prefs();
    // Replaces whatever position was in memory, so a position that should survive a language
    // change must be saved before this call. A new player starts at house 1, question 1, index 0.
    currentLevelNo = readInt(p, levelNoKey(lang), 1);
    currentQuestionNo = readInt(p, questionNoKey(lang), 1);
    currentQuestionIndex = readInt(p, questionIndexKey(lang), 0);
}

// The position fields carry no language, so lang must be the one they were loaded for; otherwise
// one language's progress lands under another's keys.
bool PermData::writeLevels(Prefs& p, Lang lang) {
    return p.setInt(versionKey(lang), versionField(lang)) &&
           p.setInt(version2Key(lang), version2Field(lang)) &&
           p.setInt(levelNoKey(lang), currentLevelNo) &&
           p.setInt(questionNoKey(lang), currentQuestionNo) &&
           p.setInt(questionIndexKey(lang), currentQuestionIndex);
}

bool PermData::runLanguageSaveLevels() {
    const Lang lang = language_rules::contentLanguage(engine());
    return store("position", [this, lang](Prefs& p) { return writeLevels(p, lang); });
}

std::string PermData::getLevelData(Lang lang) const {
    const Prefs& p = engine().prefs();
    // Builds "house@question@index@gift", such as "3@12@11@5-3-2030", or "1@1@0@null" when nothing
    // is stored. It reads Prefs and not the fields, so it works for any language but shows only
    // what has been saved.
    std::string gift = p.hasKey(kClaimedGiftKey) ? readText(p, kClaimedGiftKey) : "null";
    return std::to_string(readInt(p, levelNoKey(lang), 1)) + "@" +
           std::to_string(readInt(p, questionNoKey(lang), 1)) + "@" +
           std::to_string(readInt(p, questionIndexKey(lang), 0)) + "@" + gift;
}

bool PermData::saveLevelData(Lang lang, const std::vector<std::string>& parts) {
    // Expects the parts in the order getLevelData() writes them. The fourth, the gift, is neither
    // needed nor stored here.
    if (parts.size() < 3) {
        Log::warn("a progress text needs three parts, got " + std::to_string(parts.size()));
        return false;
    }
    // A part that is not a number falls back to its start value alone: "3", "x", "11" gives house
    // 3, question 1, index 11.
    const int house = parseDecimal(parts[0]).value_or(1);
    const int index = parseDecimal(parts[2]).value_or(0);
    const int questionNo = parseDecimal(parts[1]).value_or(1);
    // Writes the keys only; the fields in memory keep the old position until runLanguageLevels()
    // reads it again. The language in the name stops a failed write for one language from
    // displacing that of another.
    store("position" + language_rules::keySuffix(lang) + " from the cloud",
          [lang, house, index, questionNo](Prefs& p) {
              return p.setInt(levelNoKey(lang), house) && p.setInt(questionIndexKey(lang), index) &&
                     p.setInt(questionNoKey(lang), questionNo);
          });
    // True means the text had enough parts; a failed write is left to the retry.
    return true;
}

std::vector<std::string> PermData::splitProgress(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        // Gives one part more than there are separators and keeps empty ones: "3@@" gives "3", ""
        // and "", and an empty text gives one empty part. A part is therefore always found at its
        // fixed place.
        size_t at = text.find('@', start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace qm
