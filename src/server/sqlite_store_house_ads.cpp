// The house-ad creatives in the embedded store: one row, replaced by each publish. Both are
// rare (a publish, a reload after one), so their statements are prepared at each use.
#include <stdexcept>

#include "server/sqlite_store.hpp"

namespace qm::server {

namespace {

// Owns one prepared statement for its scope. SQLite errors from prepare, bind and step come out as
// std::runtime_error carrying the connection's message, so it must be used while the connection's
// mutex is held.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int at, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive this call.
        if (sqlite3_bind_text(s_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail();
    }
    void bind(int at, std::int64_t v) {
        if (sqlite3_bind_int64(s_, at, v) != SQLITE_OK) fail();
    }
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    std::int64_t i(int col) const { return sqlite3_column_int64(s_, col); }
    std::string s(int col) const {
        // The text is fetched before its byte count, so the count is that of the converted text; a
        // NULL column reads as an empty string.
        const auto* p = sqlite3_column_text(s_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(s_, col)))
                 : std::string();
    }

  private:
    [[noreturn]] void fail() {
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace

// A first publish gives version 1, the same text again leaves it at 1, and a different text makes
// it 2. The lock spans the write and the read, so no other thread's publish comes between them.
int SqliteStore::publishHouseAds(const std::string& json, std::int64_t now) {
    std::lock_guard lock(mutex_);
    {
        // One statement: the version moves only when the text differs.
        Statement q(db_,
                    "INSERT INTO house_ads (id, version, json, published_at) VALUES (1, 1, ?, ?) "
                    "ON CONFLICT(id) DO UPDATE SET version = version + 1, json = excluded.json, "
                    "published_at = excluded.published_at WHERE json <> excluded.json");
        q.bind(1, json);
        q.bind(2, now);
        q.step();
    }
    // Counts a publish of unchanged text too; a failed write throws before reaching this.
    ++publishWrites_;
    Statement q(db_, "SELECT version FROM house_ads WHERE id = 1");
    return q.step() ? static_cast<int>(q.i(0)) : 0;
}

std::pair<int, std::string> SqliteStore::houseAds() {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT version, json FROM house_ads WHERE id = 1");
    if (!q.step()) return {0, {}};
    return {static_cast<int>(q.i(0)), q.s(1)};
}

}  // namespace qm::server
