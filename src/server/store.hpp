#pragma once
// What the game server keeps, behind one interface so another engine can take SQLite's place.
// Every operation is atomic on its own and safe to call from any worker thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::server {

// The progress an account holds; one version of it per update.
struct Progress {
    int diamond = 0;
    std::string firebaseToken;
    std::string uid;
    std::string s1data, s2data, s3data, s4data, s5data;
};

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;  // argon2id string
    std::string accessTokenHash, refreshTokenHash;
    std::string language;
    Progress progress;
    int version = 1;  // raised by every progress update
    std::int64_t createdAt = 0, updatedAt = 0;
};

struct ProgressVersion {
    int version = 0;
    std::int64_t savedAt = 0;
    Progress progress;
};

// A player of the rankings, by uid; independent of accounts.
struct RankedPlayer {
    std::int64_t id = 0;
    std::string uid;
    std::string nick;
    std::int32_t score = 0;
    std::int64_t reachedAt = 0;  // microseconds; who reached a score first ranks higher
    std::int64_t week = 0;       // the Monday (days since 1970) of the week below
    std::int32_t weekPoints = 0;
    std::int32_t weekBase = 0;  // the score when that week began
    std::int64_t weekReachedAt = 0;
    std::int32_t savedLevel = 0;
    std::string level, appver, diamond, screen;
};

struct Message {
    std::int64_t id = 0;
    std::string to;  // an e-mail address, or empty for everyone
    std::string date, subject, body;
};

struct Comment {
    std::int64_t id = 0;
    std::string email;
    std::string text;
    int diamond = 0;
    std::int64_t at = 0;
    std::string peer;
};

struct AnalyticsEvent {
    std::string name;
    std::string day;  // yyyy-mm-dd, or empty when the event's time cannot tell
    std::string uid;
    std::string json;  // the event as sent
};

struct EventCount {
    std::string day, name;
    std::int64_t count = 0;
};

struct StoreStats {
    std::int64_t accounts = 0, players = 0, messages = 0, articles = 0, comments = 0,
                 analyticsBatches = 0, analyticsEvents = 0, contentFiles = 0;
};

class Store {
  public:
    virtual ~Store() = default;

    // Accounts. createAccount is false when the address is taken (exactly one of two
    // concurrent creations of one address succeeds).
    virtual bool createAccount(Account& account) = 0;
    virtual std::optional<Account> findAccount(const std::string& email) = 0;
    virtual void setTokens(const std::string& email, const std::string& accessHash,
                           const std::string& refreshHash) = 0;
    // Keeps the replaced progress as a version, at most `keep` of them; false for no account.
    virtual bool updateProgress(const std::string& email, const Progress& progress, int keep,
                                std::int64_t now) = 0;
    virtual std::vector<ProgressVersion> progressVersions(const std::string& email) = 0;
    virtual bool restoreProgress(const std::string& email, int version, int keep,
                                 std::int64_t now) = 0;

    // Rankings.
    virtual void forEachPlayer(const std::function<void(const RankedPlayer&)>& f) = 0;
    // Inserts or replaces each row by uid, all at once: every row is written or none is (then
    // it throws). A row's id, when set, is the record number the store gave its uid; a new
    // player's row comes without one and gets it here.
    virtual void savePlayers(std::vector<RankedPlayer>& players) = 0;
    virtual std::optional<RankedPlayer> findPlayer(const std::string& uid) = 0;
    // The record number of the player holding a nickname (compared lower-cased), or 0.
    virtual std::int64_t nickOwner(const std::string& nick) = 0;

    // Inbox and info depot, newest first.
    virtual std::int64_t postMessage(const Message& m) = 0;
    virtual std::vector<Message> messagesFor(const std::string& email, int limit) = 0;
    virtual std::int64_t postArticle(const Message& m) = 0;
    virtual std::vector<Message> articles(int limit) = 0;

    virtual void addComment(const Comment& c) = 0;
    virtual std::vector<Comment> comments(int limit) = 0;

    // Tuning values, switches and remote values the operator set.
    virtual void setConfig(const std::string& key, std::int64_t value) = 0;
    virtual bool unsetConfig(const std::string& key) = 0;
    virtual std::map<std::string, std::int64_t> config() = 0;

    // Content files under their served names. publish raises the version only when the bytes
    // changed, and returns the file's version.
    virtual int publishContent(const std::string& name, const std::string& bytes,
                               std::int64_t now) = 0;
    virtual std::map<std::string, int> contentVersions() = 0;
    virtual std::optional<std::string> contentFile(const std::string& name) = 0;

    // The house-ad creatives as one document (the game API serves it as it is). publish raises
    // the version only when the text changed, and returns the version.
    virtual int publishHouseAds(const std::string& json, std::int64_t now) = 0;
    // The version and text last published; version 0 and an empty text before any.
    virtual std::pair<int, std::string> houseAds() = 0;

    // Analytics: false when the batch was stored before (nothing is stored again).
    virtual bool addAnalyticsBatch(const std::string& batchId,
                                   const std::vector<AnalyticsEvent>& events, std::int64_t now) = 0;
    virtual std::vector<EventCount> analyticsReport() = 0;

    virtual StoreStats stats() = 0;
    // Changes whenever the config or the content may have changed (written here or by another
    // process), so caches know to reload. May lag while the store is busy writing.
    virtual std::int64_t changeCounter() = 0;
};

}  // namespace qm::server
