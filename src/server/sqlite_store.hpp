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

#include "server/store.hpp"

namespace qm::server {

// The embedded store: one SQLite file in WAL mode. The schema carries its version
// (PRAGMA user_version) and is brought up to date on open. Every statement is prepared once
// with bound parameters; one connection serves the process, guarded by a mutex, and other
// processes (the operator commands) may use the file at the same time.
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

    class Query;

  private:
    void migrate();
    void exec(const char* sql);
    sqlite3_stmt* prepared(const char* sql);
    sqlite3_stmt* preparedRead(const char* sql);
    bool updateProgressLocked(std::int64_t accountId, const Progress& progress, int keep,
                              std::int64_t now);

    void checkpointLoop(std::string path);
    void upsertPlayerLocked(RankedPlayer& player);
    // False when no row has that record number and uid.
    bool updatePlayerLocked(const RankedPlayer& player);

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
