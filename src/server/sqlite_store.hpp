#pragma once
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/score_journal.hpp"
#include "server/store.hpp"

namespace qm::server {

// The embedded store: one SQLite file in WAL mode. The schema carries its version
// (PRAGMA user_version) and is brought up to date on open. Every statement is prepared once
// with bound parameters; one connection serves the process, guarded by a mutex, and other
// processes (the operator commands) may use the file at the same time.
//
// Score saves are appended to a journal beside the file (see ScoreJournal) and folded into
// the players table by a thread of the store; until a row is folded, every lookup of this
// store finds it. The process that opens the store first owns the journal; another one (an
// operator command while the server runs) reads the table as last folded, a fraction of a
// second behind.
class SqliteStore : public Store {
  public:
    // Throws std::runtime_error with a readable reason when the file cannot be used.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    static constexpr int kSchemaVersion = 2;

    bool createAccount(Account& account) override;
    std::optional<Account> findAccount(const std::string& email) override;
    void setTokens(const std::string& email, const std::string& accessHash,
                   const std::string& refreshHash) override;
    bool updateProgress(const std::string& email, const Progress& progress, int keep,
                        std::int64_t now) override;
    std::vector<ProgressVersion> progressVersions(const std::string& email) override;
    bool restoreProgress(const std::string& email, int version, int keep,
                         std::int64_t now) override;

    void forEachPlayer(const std::function<void(const RankedPlayer&)>& f) override;
    void savePlayers(std::vector<RankedPlayer>& players) override;
    std::optional<RankedPlayer> findPlayer(const std::string& uid) override;
    std::int64_t nickOwner(const std::string& nick) override;

    std::int64_t postMessage(const Message& m) override;
    std::vector<Message> messagesFor(const std::string& email, int limit) override;
    std::int64_t postArticle(const Message& m) override;
    std::vector<Message> articles(int limit) override;

    void addComment(const Comment& c) override;
    std::vector<Comment> comments(int limit) override;

    void setConfig(const std::string& key, std::int64_t value) override;
    bool unsetConfig(const std::string& key) override;
    std::map<std::string, std::int64_t> config() override;

    int publishContent(const std::string& name, const std::string& bytes,
                       std::int64_t now) override;
    std::map<std::string, int> contentVersions() override;
    std::optional<std::string> contentFile(const std::string& name) override;

    int publishHouseAds(const std::string& json, std::int64_t now) override;
    std::pair<int, std::string> houseAds() override;

    bool addAnalyticsBatch(const std::string& batchId, const std::vector<AnalyticsEvent>& events,
                           std::int64_t now) override;
    std::vector<EventCount> analyticsReport() override;

    StoreStats stats() override;
    std::int64_t changeCounter() override;

    // Folds every row saved so far into the players table (the destructor does the same).
    void foldNow();

    class Query;

  private:
    void migrate();
    void exec(const char* sql);
    sqlite3_stmt* prepared(const char* sql);
    sqlite3_stmt* preparedRead(const char* sql);
    bool updateProgressLocked(std::int64_t accountId, const Progress& progress, int keep,
                              std::int64_t now);

    void checkpointLoop(std::string path);
    void stopCheckpointer();
    void closeConnections();
    void upsertPlayerLocked(RankedPlayer& player);
    // False when no row has that record number and uid.
    bool updatePlayerLocked(const RankedPlayer& player);
    void insertPlayerLocked(const RankedPlayer& player);  // with its record number

    // Rows saved but not yet in the players table: by record number, the new players' uids,
    // and the record number last given each nickname (by its key).
    struct Unfolded {
        std::unordered_map<std::int64_t, RankedPlayer> rows;
        std::unordered_map<std::string, std::int64_t> newUids;
        std::unordered_map<std::string, std::int64_t> nicks;
    };
    void openJournal(const std::string& path);
    void foldLoop();
    bool foldOnce();  // false when there was nothing to fold
    void foldRows(std::vector<const RankedPlayer*> rows);
    const RankedPlayer* unfoldedLocked(std::int64_t id) const;
    std::int64_t knownUidLocked(const std::string& uid);

    std::unique_ptr<ScoreJournal> journal_;  // null when another process holds it
    std::mutex journalMutex_;                // the journal, pending_, folding_
    Unfolded pending_;                       // appended since the fold began
    Unfolded folding_;                       // being folded now
    std::vector<std::uint64_t> foldingSegments_;
    std::int64_t nextPlayerId_ = 1;
    std::mutex foldMutex_;  // one fold at a time
    std::condition_variable foldWake_;
    bool foldStopping_ = false;
    std::thread folder_;

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    // Checkpoints run on a connection of their own, so no request waits for their fsync.
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    // Lookups by uid and nickname on a connection of their own, beside the writes.
    sqlite3* readDb_ = nullptr;
    std::mutex readMutex_;
    std::unordered_map<const char*, sqlite3_stmt*> readStatements_;
    std::int64_t publishWrites_ = 0;
    std::atomic<std::int64_t> lastCounter_{
        -1};  // config and content written through this connection
};

}  // namespace qm::server
