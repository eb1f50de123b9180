#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"
#include "lang/language_rules.hpp"
#include "persistence/perm_data_screen.hpp"

namespace qm {

class QuestionBase;
class Prefs;

// Everything the game keeps between runs, read from Prefs once per scene start
// (initPermData) and written back only by the save operations. Other managers read and change
// the fields directly and rely on the next savePermData, or their own setter, to store them.
//
// The three credentials (accessToken, refreshToken, password) are kept in the SecureStore,
// never as plain Prefs text; a plain value an older store left behind is moved there at start.
// Their values are never written to the log.
//
// Position and content versions exist once per content language; the keys of the current
// language are chosen by the language rules (see runLanguageLevels).
//
// Values that belong together (a position, a whole save) are written as one transaction, so a
// kill or a full disk never leaves half of them. A write that fails is kept and tried again
// every few seconds from the fields as they are then; the player is told once, in words.
class PermData : public Component {
  public:
    static constexpr int kNoRank = 9999999;
    static constexpr double kRetrySeconds = 5.0;

    const char* typeName() const override { return "PermData"; }
    void registerHandlers(HandlerRegistry& h) override;

    // --- fields, with their defaults when the key is absent ---
    int adFreqInSec = 300;
    int startAdLevel = 3;
    bool rateUsClicked = false;
    int currentDataVersion = 1;
    int currentData2Version = 1;
    int currentDataENVersion = 1;
    int currentDataEN2Version = 1;
    int currentDataESVersion = 1;
    int currentDataES2Version = 1;
    int currentDataDEVersion = 1;
    int currentDataDE2Version = 1;
    int currentDataDUVersion = 1;
    int currentDataDU2Version = 1;
    int currentDataRUVersion = 1;
    int currentDataRU2Version = 1;
    int sessionStart = 0;
    int currentLevelNo = 1;
    int currentQuestionNo = 1;
    int currentQuestionIndex = 0;
    int diamonds = 250;
    int rateus = 0;
    int sounds = 1;
    int consent = 0;
    int gameFinished = 0;
    std::string nick;
    std::string scoreBoard;
    std::string uid;
    int score = 0;
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::string> password;
    std::optional<std::string> email;
    std::optional<std::string> inboxData;
    std::optional<std::string> bilgiDepoData;
    int diamondAdAmount = 50;
    int diamondIpucuCost = 50;
    int diamondGameGiftVal = 100;
    std::optional<std::string> nextMainGiftTime;
    int mainGiftDay = 1;
    std::optional<std::string> claimedGiftKey;
    std::optional<std::string> firebaseToken;
    std::chrono::system_clock::time_point interstitialTime{};
    bool isInterstitialInit = false;
    int rank = kNoRank;
    int nickSetted = 0;

    // --- game state ---
    void initPermData();
    // False when the values could not be written (they are then retried).
    bool savePermData(bool withLevels = true);
    void saveUserData();
    void setUid();
    // The identifier of a new player: counter x 10000 / 10000 x 100 in 64-bit integers
    // (wrapping like the platform's integers do); 0 when the counter cannot be read.
    static std::int64_t nanoTime();
    static std::int64_t nanoTime(std::int64_t counter);
    void setNick(const std::string& value);
    void unsetNick();
    void setNickSetted();
    void setScoreBoard(const std::string& value);
    void saveRank(int value);
    void setAndSaveScore(int value);
    void setGameFinished();
    void setRatedUs();
    bool isConsentResponsed() const;
    void setConsent(int value);
    void soundSet();
    void checkSoundsCurrentState();
    // Each item is one list entry as JSON; stored as {"list":[items...]}.
    void saveInboxList(const std::vector<nlohmann::ordered_json>& items);
    void saveBilgiDeopsuList(const std::vector<nlohmann::ordered_json>& items);
    // The same from JSON texts; an item that is not JSON is left out with a log line.
    void saveInboxList(const std::vector<std::string>& itemTexts);
    void saveBilgiDeopsuList(const std::vector<std::string>& itemTexts);
    void increaseAndSaveMainGiftDay();
    void resetAndSaveMainGiftDay();
    void saveNextMainGiftTime(const std::string& value);
    bool nextMainGiftTimeExists() const;
    // "day-month-year" without leading zeros: 5 March 2024 gives "5-3-2024".
    static std::string claimedGiftKeyText(int year, unsigned month, unsigned day);
    static std::string claimedGiftKeyText(std::chrono::year_month_day date);
    void saveClaimedGiftKey(std::chrono::year_month_day date);
    void saveClaimedGiftKey(int year, unsigned month, unsigned day);
    bool todaysGiftClaimed(std::chrono::year_month_day date) const;
    bool todaysGiftClaimed(int year, unsigned month, unsigned day) const;
    void increaseAndSaveSessionStarted(int amount);
    void setInterstitialTime();
    void setGameDimaondTexts();

    // --- content versions: field and key ---
    void setCurrentDataVersion(int version);
    void setCurrentData2Version(int version);
    void setCurrentDataENVersion(int version);
    void setCurrentDataEN2Version(int version);
    void setCurrentDataESVersion(int version);
    void setCurrentDataES2Version(int version);
    void setCurrentDataDEVersion(int version);
    void setCurrentDataDE2Version(int version);
    void setCurrentDataDUVersion(int version);
    void setCurrentDataDU2Version(int version);
    void setCurrentDataRUVersion(int version);
    void setCurrentDataRU2Version(int version);

    // --- content cache ---
    // Stores downloaded content under "zvqdata"+suffix (or +suffix+"2") and reloads the store.
    // Returns what loadQuestions returns.
    bool writeData(const std::string& text, const std::string& suffix = {});
    bool writeData2(const std::string& text, const std::string& suffix = {});
    // Fills the question store for the content language: the cached copy when it is sound and
    // holds the current house, else the shipped one. False (with an error line naming the file)
    // when a shipped file that was needed is missing, unreadable or not sound content; the
    // game must not start on what is left in the store then.
    bool loadQuestions();
    bool load(const std::string& shipped1, const std::string& shipped2,
              const std::string& cacheKey1, const std::string& cacheKey2);
    // The whole text of a shipped content file, or nullopt with one error line naming it.
    std::optional<std::string> loadData2(const std::string& fileName) const;
    // Shipped content is read from this folder instead of the assets' "content" folder when
    // set (the app's --content-dir); empty restores the default.
    static void setContentDirOverride(const std::string& folder);
    static const std::string& contentDirOverride();
    std::string shippedContentPath(const std::string& fileName) const;

    // --- per-language position ---
    void runLanguageLevels();
    bool runLanguageSaveLevels();
    // After the content is loaded: a stored position the content cannot serve (a house it does
    // not have or that is empty, a negative index or question number) is moved to the nearest
    // playable place, logged and stored. False when no house of the content has questions.
    bool ensurePlayablePosition();
    // Writes that failed and wait for their retry.
    bool writesPending() const { return !pendingWrites_.empty(); }
    // "house@questionNo@index@claimedGiftKey" from Prefs, "null" for no claimed gift.
    std::string getLevelData(Lang lang) const;
    std::string getLevelDataTr() const { return getLevelData(Lang::TR); }
    std::string getLevelDataEn() const { return getLevelData(Lang::EN); }
    std::string getLevelDataEs() const { return getLevelData(Lang::ES); }
    std::string getLevelDataDe() const { return getLevelData(Lang::DE); }
    std::string getLevelDataDu() const { return getLevelData(Lang::DU); }
    std::string getLevelDataRu() const { return getLevelData(Lang::RU); }
    // Writes a language's position from the parts of a progress string; a part that is not a
    // decimal integer gives that field's default. False, writing nothing, with fewer than three
    // parts: the caller decides what to apply instead.
    bool saveLevelData(Lang lang, const std::vector<std::string>& parts);
    bool saveTRData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::TR, parts);
    }
    bool saveENData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::EN, parts);
    }
    bool saveESData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::ES, parts);
    }
    bool saveDEData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::DE, parts);
    }
    bool saveDUData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::DU, parts);
    }
    bool saveRUData(const std::vector<std::string>& parts) {
        return saveLevelData(Lang::RU, parts);
    }
    static std::vector<std::string> splitProgress(const std::string& text);

    // --- keys of a content language ---
    static std::string levelNoKey(Lang lang);
    static std::string questionNoKey(Lang lang);
    static std::string questionIndexKey(Lang lang);
    static std::string versionKey(Lang lang);
    static std::string version2Key(Lang lang);
    static std::string cacheKey(Lang lang);
    static std::string cacheKey2(Lang lang);
    static std::string shippedFile(Lang lang);
    static std::string shippedFile2(Lang lang);
    int& versionField(Lang lang);
    int& version2Field(Lang lang);

    // Where the shown values go (the controller); nullptr shows nothing.
    void setScreen(PermDataScreen* screen) { screen_ = screen; }
    PermDataScreen* screen() const { return screen_; }

    // The store the content goes into; the scene's when not set.
    void setQuestionBase(QuestionBase* questionBase) { questionBase_ = questionBase; }
    QuestionBase* questionBase() const;

  private:
    using Write = std::function<bool(Prefs&)>;
    // Runs `write` as one transaction. On failure it is kept under `what` (a later write of the
    // same `what` replaces it) for the retry, and the player hears of it once.
    bool store(const std::string& what, Write write);
    bool storeInt(const char* key, const int& field);
    bool storeText(const char* key, const std::string& field);
    void retryWrites();
    void reportWriteFailure();
    bool writeLevels(Prefs& p, Lang lang);
    std::optional<std::string> readCredential(const char* key);
    void writeCredential(const char* key, const std::optional<std::string>& value);
    void writeOptionalText(const char* key, const std::optional<std::string>& value);
    void setVersion(int& field, const std::string& key, int version);

    QuestionBase* questionBase_ = nullptr;
    PermDataScreen* screen_ = nullptr;
    std::map<std::string, Write> pendingWrites_;
    TaskHandle retryTask_;
    bool failureReported_ = false;
};

}  // namespace qm
