/*
 * Keeps accounts, progress, players, messages and published content in one SQLite file, with a
 * shorter path for score saves. savePlayers appends rows to the journal and to pending_; a
 * background fold moves them to folding_, writes them to the players table and then drops their
 * segments. Lookups of a player therefore let pending_ outrank folding_, and folding_ the table.
 * Locks are taken in the order foldMutex_, journalMutex_, then mutex_ or readMutex_; code that
 * already holds mutex_ may only try journalMutex_. Another thread copies SQLite's write-ahead log
 * back into the database.
 */
#include "server/sqlite_store.hpp"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "server/background_thread.hpp"
#include "server/server_log.hpp"

namespace qm::server {

// A cached statement for one use: parameters bound by position, reset when it goes.
class SqliteStore::Query {
  public:
    // The caller holds the lock of the connection for as long as the Query lives. The statement is
    // shared through the cache, so two live Queries with the same SQL would disturb each other's
    // rows and bindings.
    Query(SqliteStore& store, const char* sql) : db_(store.db_), s_(store.prepared(sql)) {}
    // On the reading connection, which sees every committed write and never waits for one.
    Query(SqliteStore& store, const char* sql, bool)
        : db_(store.readDb_), s_(store.preparedRead(sql)) {}
    // The reset ends the statement's read. A cached statement left in the middle of its rows would
    // keep its snapshot open and stop the write-ahead log from being started over.
    ~Query() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // n_ goes up before each use because SQLite numbers parameters from 1. The bind calls must
    // follow the order of the question marks.
    Query& bind(std::int64_t v) {
        check(sqlite3_bind_int64(s_, ++n_, v));
        return *this;
    }
    Query& bind(const std::string& v) {
        // SQLITE_TRANSIENT has SQLite copy the bytes, so a temporary such as the result of nickKey
        // may be bound.
        check(sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bindBlob(const std::string& v) {
        check(sqlite3_bind_blob(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row; throws on a failure.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    }
    // For inserts that may hit a unique key: false on that conflict.
    bool run() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        // Extended result codes are not switched on, so a broken constraint of whatever kind
        // arrives as this one code.
        if (rc == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    }
    std::int64_t i(int col) const { return sqlite3_column_int64(s_, col); }
    // The length comes from SQLite and not from a terminator, so zero bytes inside a blob survive.
    // NULL and an empty value both give an empty string.
    std::string s(int col) const {
        const auto* p = sqlite3_column_blob(s_, col);
        int n = sqlite3_column_bytes(s_, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_;
    int n_ = 0;
};

namespace {

// Commits on success, rolls back when an exception leaves the scope.
class Transaction {
  public:
    // IMMEDIATE takes the write lock at the start. A clash with another process then shows up
    // here, where the busy timeout can wait it out, and not halfway through, when a read turns
    // into a write.
    explicit Transaction(sqlite3* db) : db_(db) { execOrThrow("BEGIN IMMEDIATE"); }
    // An early return counts as well: methods that return false between the start and commit leave
    // the tables as they were.
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        execOrThrow("COMMIT");
        // Set only after COMMIT has succeeded, so a failed commit is still rolled back by the
        // destructor.
        done_ = true;
    }

  private:
    void execOrThrow(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw std::runtime_error("store: " + why);
        }
    }
    sqlite3* db_;
    bool done_ = false;
};

// readAccount fetches these by position, 0 for id up to 16 for updated_at. A column added in the
// middle shifts all the numbers after it.
constexpr const char* kAccountColumns =
    "id, email, password_hash, access_hash, refresh_hash, language, diamond, firebase_token, "
    "uid, s1data, s2data, s3data, s4data, s5data, version, created_at, updated_at";

Account readAccount(const SqliteStore::Query& q) {
    Account a;
    a.id = q.i(0);
    a.email = q.s(1);
    a.passwordHash = q.s(2);
    a.accessTokenHash = q.s(3);
    a.refreshTokenHash = q.s(4);
    a.language = q.s(5);
    a.progress.diamond = static_cast<int>(q.i(6));
    a.progress.firebaseToken = q.s(7);
    a.progress.uid = q.s(8);
    a.progress.s1data = q.s(9);
    a.progress.s2data = q.s(10);
    a.progress.s3data = q.s(11);
    a.progress.s4data = q.s(12);
    a.progress.s5data = q.s(13);
    a.version = static_cast<int>(q.i(14));
    a.createdAt = q.i(15);
    a.updatedAt = q.i(16);
    return a;
}

// Nicknames are unique regardless of the case of their Latin letters.
std::string nickKey(const std::string& nick) {
    // Works byte by byte. In UTF-8 the bytes of other letters lie above 0x7F and pass through
    // unchanged, so "ÄB" becomes "Äb".
    std::string k = nick;
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Two digits for each of the 32 bytes and one place for the terminator, 65 in all.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

}  // namespace

// A constructor that throws gets no destructor call, so every failing step here has to undo the
// earlier ones itself. The order matters too: the schema must stand before the second connection
// and the journal use it.
SqliteStore::SqliteStore(const std::string& path) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // NOMUTEX leaves out SQLite's own locking of the connection. One thread at a time may use it,
    // which mutex_ ensures for db_ and readMutex_ for readDb_.
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still hands back a handle, which carries the reason and must be
        // closed; it is null only when memory ran out.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open the store " + path + ": " + why);
    }
    try {
        // The operator commands may hold the file for a moment while the server runs.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL loses nothing when the process dies; only a power cut could.
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        // Switches off the checkpoint SQLite would otherwise run inside a commit. Copying the log
        // back is left to checkpointLoop, so no save pays for it.
        exec("PRAGMA wal_autocheckpoint=0");
        // The players table and its indexes are read on every score save; keep them in memory.
        exec("PRAGMA cache_size=-32768");
        migrate();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
    // No CREATE flag is needed: the first connection has made the file and its tables by now.
    if (sqlite3_open_v2(path.c_str(), &readDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(readDb_);
        sqlite3_close(db_);
        readDb_ = db_ = nullptr;
        throw std::runtime_error("cannot open the store " + path + " a second time");
    }
    sqlite3_busy_timeout(readDb_, 5000);
    // Only nicknames are looked up here now (the rankings find uids in memory).
    sqlite3_exec(readDb_, "PRAGMA cache_size=-2048", nullptr, nullptr, nullptr);
    // The path is captured by copy, since the thread outlives the constructor's argument.
    checkpointer_ = std::thread([this, path] { checkpointLoop(path); });
    try {
        openJournal(path);
    } catch (...) {
        // The thread has to be joined before the members go: destroying a std::thread that is
        // still joinable ends the process.
        stopCheckpointer();
        closeConnections();
        throw;
    }
}

namespace {
// About 32 MB of log at 4 KiB pages.
constexpr int kWalRestartFrames = 8192;
// What may be left to copy while the saves wait, and how often to copy again to get there.
constexpr int kRestartBacklogFrames = 256;
constexpr int kCatchUpPasses = 8;
}  // namespace

// Uses a connection of its own, so copying the log needs no lock of the store except for the short
// restart. checkpointMutex_ guards stopping_ and is let go during the work, so stopCheckpointer
// can set the flag at any time.
void SqliteStore::checkpointLoop(std::string path) {
    BackgroundThread::enter("qm-checkpoint");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    // A fresh connection does not know the file is in WAL mode until it has read it; until
    // then every checkpoint call quietly does nothing and the log grows without end.
    sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        // An early or spurious wake-up does no harm; it only brings the next pass forward.
        checkpointWake_.wait_for(lock, std::chrono::seconds(1));
        lock.unlock();
        // PASSIVE copies what it can without holding up writers or readers. Under a steady
        // stream of saves the log never runs dry, so SQLite never starts it over and every
        // lookup wades through a longer one: it is started over below, under our own write
        // lock. Copying again first, while new frames keep coming, leaves only a few for that
        // moment, so the saves waiting on the lock wait a millisecond or two, not the copy of
        // a whole second's log.
        int logged = 0, copied = 0;
        // logged receives the frames in the log and copied those of them already in the database.
        // The difference is what a restart would still have to copy while the saves wait.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        // With 10000 frames logged and 9000 copied the backlog is 1000, so another pass runs. It
        // stops once at least 9744 are copied, or after eight passes.
        for (int pass = 0; pass < kCatchUpPasses && logged > kWalRestartFrames &&
                           logged - copied > kRestartBacklogFrames;
             ++pass)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        // A log that grows faster than it is copied is started over anyway: a longer pause
        // now rather than a log without end.
        if (logged > kWalRestartFrames &&
            (logged - copied <= kRestartBacklogFrames || logged > 4 * kWalRestartFrames)) {
            // Holding mutex_ keeps this process from writing, so the backlog cannot grow while
            // RESTART finishes it. The second way in, a log above 32768 frames, accepts a large
            // backlog and the longer wait.
            std::lock_guard writes(mutex_);
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        lock.lock();
    }
    lock.unlock();
    // One last copy of what was written since the latest pass.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close(db);
}

SqliteStore::~SqliteStore() {
    // folder_ runs only when openJournal got the lock; without it there is nothing to fold or
    // drop.
    if (folder_.joinable()) {
        {
            std::lock_guard lock(journalMutex_);
            // Set under the lock, so foldLoop either sees it before it waits or is waiting already
            // and gets the notification.
            foldStopping_ = true;
        }
        foldWake_.notify_all();
        folder_.join();
        // What is left goes into the table now, so a store closed in order leaves no journal.
        try {
            // Called without journalMutex_, which foldOnce takes itself; a std::mutex cannot be
            // locked twice by one thread.
            foldNow();
            std::lock_guard lock(journalMutex_);
            // Reached only when every row is in the table. An exception from foldNow skips it, and
            // the segments wait for the next openJournal.
            journal_->dropAll();
        } catch (const std::exception& e) {
            ServerLog::warn(std::string("scores left in the journal for the next start: ") +
                            e.what());
        }
    }
    stopCheckpointer();
    closeConnections();
}

void SqliteStore::stopCheckpointer() {
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    // The test makes the call harmless when the thread was never started or has been joined
    // already.
    if (checkpointer_.joinable()) checkpointer_.join();
}

// Statements go first: sqlite3_close refuses to close a connection that still has prepared ones.
void SqliteStore::closeConnections() {
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    for (auto& [sql, s] : readStatements_) sqlite3_finalize(s);
    statements_.clear();
    readStatements_.clear();
    if (readDb_) sqlite3_close(readDb_);
    if (db_) sqlite3_close(db_);
    readDb_ = db_ = nullptr;
}

// The steps depend on their order: old rows are folded before their segments are dropped, and the
// new segment is started only after dropAll, which would remove it. A process that dies between
// folding and dropping does no harm, since the next start folds the same rows again with the same
// result. journal_ is set near the end, so until then the store counts as having none.
void SqliteStore::openJournal(const std::string& path) {
    auto journal = std::make_unique<ScoreJournal>(path + "-scores");
    if (!journal->claim()) return;  // the server has it: this process writes the table itself
    // Rows the last process saved but did not fold, the last of each player winning.
    std::unordered_map<std::int64_t, RankedPlayer> left;
    // Segments come oldest first, so assigning by id leaves the latest row of each player.
    journal->replay([&left](const RankedPlayer& r) { left[r.id] = r; },
                    [](const std::string& why) { ServerLog::warn(why); });
    if (!left.empty()) {
        std::vector<const RankedPlayer*> rows;
        rows.reserve(left.size());
        for (const auto& [id, r] : left) rows.push_back(&r);
        // The pointers lead into left, which must stay unchanged until foldRows returns.
        foldRows(std::move(rows));
        ServerLog::info("score journal: " + std::to_string(left.size()) +
                        " players saved before the last stop folded into the store");
    }
    journal->dropAll();
    {
        std::lock_guard lock(mutex_);
        // Asked after the fold, because the journal may have held new players with higher numbers
        // than the table. COALESCE turns the NULL of an empty table into 0, so numbering starts at
        // 1.
        Query q(*this, "SELECT COALESCE(MAX(id), 0) + 1 FROM players");
        nextPlayerId_ = q.step() ? q.i(0) : 1;
    }
    journal->start();
    journal_ = std::move(journal);
    // Started last, as foldLoop uses journal_ without testing it.
    folder_ = std::thread([this] { foldLoop(); });
}

namespace {
// How often the saves of the last moment are folded into the table, and how many rows one
// commit takes, so other writes of the store wait for a short commit at most.
constexpr auto kFoldEvery = std::chrono::milliseconds(250);
constexpr std::size_t kFoldChunk = 2048;
}  // namespace

void SqliteStore::foldLoop() {
    BackgroundThread::enter("qm-fold");
    std::string lastProblem;
    std::unique_lock lock(journalMutex_);
    while (!foldStopping_) {
        foldWake_.wait_for(lock, kFoldEvery);
        // Leaves without a last fold; the destructor does that once this thread is joined.
        if (foldStopping_) break;
        // foldOnce locks journalMutex_ itself, and saves must be able to go on while it writes.
        lock.unlock();
        try {
            foldOnce();
            lastProblem.clear();
        } catch (const std::exception& e) {
            // A full disk, say: the rows stay in the journal and in memory, and the fold is
            // tried again; said once, not four times a second.
            if (lastProblem != e.what()) ServerLog::warn(std::string("score fold: ") + e.what());
            lastProblem = e.what();
        }
        lock.lock();
    }
}

void SqliteStore::foldNow() {
    if (!journal_) return;
    // More than one round can be needed: the first may finish a batch that failed earlier, the
    // next takes what has gathered in pending_ since.
    while (foldOnce()) {
    }
}

// Moves one batch into the table and returns false when there is none. foldMutex_ lets one fold
// run at a time, while journalMutex_ is held only to take the batch and to clear it, so saves go
// on during the slow part.
bool SqliteStore::foldOnce() {
    std::lock_guard one(foldMutex_);
    std::vector<const RankedPlayer*> rows;
    {
        std::lock_guard lock(journalMutex_);
        // A fold that failed is finished first; only then are newer rows taken.
        if (folding_.rows.empty()) {
            if (pending_.rows.empty()) return false;
            // Rotated under the same lock that moves pending_, so the closed segments hold just
            // the rows of this batch and later saves go to the new one. If rotate throws, pending_
            // has not been touched.
            foldingSegments_.push_back(journal_->rotate());
            folding_ = std::move(pending_);
            // A moved-from map may still hold anything, so a new one is put in its place.
            pending_ = Unfolded{};
        }
        // folding_ changes nowhere else until it is cleared below, so the rows stay put.
        rows.reserve(folding_.rows.size());
        for (const auto& [id, r] : folding_.rows) rows.push_back(&r);
    }
    // Written without journalMutex_. When this throws, folding_ and foldingSegments_ keep their
    // contents and the next call repeats the same rows.
    foldRows(std::move(rows));
    std::vector<std::uint64_t> folded;
    {
        std::lock_guard lock(journalMutex_);
        // Cleared only after the commits. Up to here lookups find the rows in folding_, from here
        // on in the table, and since both change over under the lock no reader misses a row.
        folding_ = Unfolded{};
        folded.swap(foldingSegments_);
        for (std::uint64_t segment : folded) journal_->drop(segment);
    }
    return true;
}

void SqliteStore::foldRows(std::vector<const RankedPlayer*> rows) {
    // In record-number order, so neighbours share their pages.
    std::sort(rows.begin(), rows.end(),
              [](const RankedPlayer* a, const RankedPlayer* b) { return a->id < b->id; });
    // Each chunk is a commit of its own: 5000 rows go in as 2048, 2048 and 904. If a later chunk
    // fails the earlier ones stay, which is harmless because a repeat writes the same whole rows.
    for (std::size_t first = 0; first < rows.size(); first += kFoldChunk) {
        // Taken anew for each chunk, so other users of the connection get their turn in between.
        std::lock_guard lock(mutex_);
        Transaction t(db_);
        const std::size_t end = std::min(rows.size(), first + kFoldChunk);
        for (std::size_t i = first; i < end; ++i)
            if (!updatePlayerLocked(*rows[i])) insertPlayerLocked(*rows[i]);
        t.commit();
    }
}

// The caller holds journalMutex_, and the pointer is good only for as long as it does. pending_ is
// asked first because its rows are newer than those in folding_.
const RankedPlayer* SqliteStore::unfoldedLocked(std::int64_t id) const {
    if (auto it = pending_.rows.find(id); it != pending_.rows.end()) return &it->second;
    if (auto it = folding_.rows.find(id); it != folding_.rows.end()) return &it->second;
    return nullptr;
}

// Returns 0 for a uid nobody has. Players whose first row is not folded yet are known only through
// newUids, so those are searched before the table.
std::int64_t SqliteStore::knownUidLocked(const std::string& uid) {
    for (const Unfolded* u : {&pending_, &folding_})
        if (auto it = u->newUids.find(uid); it != u->newUids.end()) return it->second;
    // Uses the reading connection, so a save does not have to wait for a fold that holds mutex_
    // during its commit.
    std::lock_guard lock(readMutex_);
    Query q(*this, "SELECT id FROM players WHERE uid = ?", true);
    q.bind(uid);
    return q.step() ? q.i(0) : 0;
}

void SqliteStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before it is freed.
        std::string why = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw std::runtime_error("store: " + why);
    }
}

// Compiled at first use and kept until closeConnections. This cache is separate from the one in
// prepared because a statement belongs to the connection it was made on.
sqlite3_stmt* SqliteStore::preparedRead(const char* sql) {
    auto it = readStatements_.find(sql);
    if (it != readStatements_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(readDb_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(readDb_));
    readStatements_.emplace(sql, s);
    return s;
}

sqlite3_stmt* SqliteStore::prepared(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
    statements_.emplace(sql, s);
    return s;
}

// Brings the file up step by step: a new one has version 0 and goes through both steps, one of
// version 1 only through the second. Each step raises user_version inside its own transaction, so
// an interrupted upgrade takes up again at the step that did not finish.
void SqliteStore::migrate() {
    std::lock_guard lock(mutex_);
    int version = 0;
    {
        Query q(*this, "PRAGMA user_version");
        if (q.step()) version = static_cast<int>(q.i(0));
    }
    if (version > kSchemaVersion)
        throw std::runtime_error("the store was written by a newer server (schema " +
                                 std::to_string(version) + ")");
    if (version < 1) {
        Transaction t(db_);
        // An INTEGER PRIMARY KEY is SQLite's own row number, which is why
        // sqlite3_last_insert_rowid gives the id of a new row. ON DELETE CASCADE takes effect only
        // because the constructor has turned foreign_keys on.
        exec(R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  access_hash TEXT NOT NULL DEFAULT '',
  refresh_hash TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT '',
  diamond INTEGER NOT NULL DEFAULT 0,
  firebase_token TEXT NOT NULL DEFAULT '',
  uid TEXT NOT NULL DEFAULT '',
  s1data TEXT NOT NULL DEFAULT '', s2data TEXT NOT NULL DEFAULT '',
  s3data TEXT NOT NULL DEFAULT '', s4data TEXT NOT NULL DEFAULT '',
  s5data TEXT NOT NULL DEFAULT '',
  version INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE TABLE progress_versions (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  version INTEGER NOT NULL,
  saved_at INTEGER NOT NULL,
  diamond INTEGER NOT NULL, firebase_token TEXT NOT NULL, uid TEXT NOT NULL,
  s1data TEXT NOT NULL, s2data TEXT NOT NULL, s3data TEXT NOT NULL,
  s4data TEXT NOT NULL, s5data TEXT NOT NULL,
  PRIMARY KEY (account_id, version));
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  uid TEXT NOT NULL UNIQUE,
  nick TEXT NOT NULL DEFAULT '',
  nick_key TEXT NOT NULL DEFAULT '',
  score INTEGER NOT NULL DEFAULT 0,
  reached_at INTEGER NOT NULL DEFAULT 0,
  week INTEGER NOT NULL DEFAULT 0,
  week_points INTEGER NOT NULL DEFAULT 0,
  week_base INTEGER NOT NULL DEFAULT 0,
  week_reached_at INTEGER NOT NULL DEFAULT 0,
  saved_level INTEGER NOT NULL DEFAULT 0,
  level TEXT NOT NULL DEFAULT '', appver TEXT NOT NULL DEFAULT '',
  diamond TEXT NOT NULL DEFAULT '', screen TEXT NOT NULL DEFAULT '');
CREATE INDEX players_by_nick ON players(nick_key) WHERE nick_key <> '';
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  recipient TEXT NOT NULL DEFAULT '',
  date TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL);
CREATE INDEX messages_by_recipient ON messages(recipient, id);
CREATE TABLE articles (
  id INTEGER PRIMARY KEY,
  date TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL);
CREATE TABLE comments (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL, body TEXT NOT NULL, diamond INTEGER NOT NULL,
  at INTEGER NOT NULL, peer TEXT NOT NULL);
CREATE TABLE config (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE content (
  name TEXT PRIMARY KEY, version INTEGER NOT NULL, sha256 TEXT NOT NULL,
  bytes BLOB NOT NULL, published_at INTEGER NOT NULL);
CREATE TABLE analytics_batches (batch TEXT PRIMARY KEY, received_at INTEGER NOT NULL);
CREATE TABLE analytics_events (
  id INTEGER PRIMARY KEY,
  batch TEXT NOT NULL REFERENCES analytics_batches(batch),
  name TEXT NOT NULL, day TEXT NOT NULL, uid TEXT NOT NULL, json TEXT NOT NULL);
CREATE INDEX analytics_by_day ON analytics_events(day, name);
PRAGMA user_version = 1;
)sql");
        t.commit();
    }
    if (version < 2) {
        Transaction t(db_);
        // The CHECK on id allows one row at most in this table.
        exec(R"sql(
CREATE TABLE house_ads (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  version INTEGER NOT NULL, json TEXT NOT NULL, published_at INTEGER NOT NULL);
PRAGMA user_version = 2;
)sql");
        t.commit();
    }
}

bool SqliteStore::createAccount(Account& a) {
    std::lock_guard lock(mutex_);
    Query q(*this,
            "INSERT INTO accounts (email, password_hash, access_hash, refresh_hash, language, "
            "diamond, firebase_token, uid, s1data, s2data, s3data, s4data, s5data, version, "
            "created_at, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?)");
    q.bind(a.email).bind(a.passwordHash).bind(a.accessTokenHash).bind(a.refreshTokenHash);
    q.bind(a.language).bind(a.progress.diamond).bind(a.progress.firebaseToken).bind(a.progress.uid);
    q.bind(a.progress.s1data).bind(a.progress.s2data).bind(a.progress.s3data);
    // createdAt is bound twice: a new account counts as updated at the moment it was made.
    q.bind(a.progress.s4data).bind(a.progress.s5data).bind(a.createdAt).bind(a.createdAt);
    // An address already taken ends here with a left as it was; its id, version and updatedAt are
    // filled in only after the insert has worked.
    if (!q.run()) return false;
    // Still under mutex_, so no other insert on this connection can have changed the number.
    a.id = sqlite3_last_insert_rowid(db_);
    a.version = 1;
    a.updatedAt = a.createdAt;
    return true;
}

std::optional<Account> SqliteStore::findAccount(const std::string& email) {
    std::lock_guard lock(mutex_);
    // Static, so the text is put together once and its pointer stays valid from call to call.
    static const std::string sql =
        std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE email = ?";
    Query q(*this, sql.c_str());
    q.bind(email);
    if (!q.step()) return std::nullopt;
    return readAccount(q);
}

void SqliteStore::setTokens(const std::string& email, const std::string& accessHash,
                            const std::string& refreshHash) {
    std::lock_guard lock(mutex_);
    Query q(*this, "UPDATE accounts SET access_hash = ?, refresh_hash = ? WHERE email = ?");
    q.bind(accessHash).bind(refreshHash).bind(email);
    // An address without an account matches no row, and the call ends without saying so.
    q.step();
}

// The caller holds mutex_ and has a transaction open, for the three statements belong together:
// copy the old progress, overwrite it, prune old copies. Copying must come first, while the
// accounts row still has the old values and version.
bool SqliteStore::updateProgressLocked(std::int64_t accountId, const Progress& p, int keep,
                                       std::int64_t now) {
    {
        // The progress being replaced becomes a kept version.
        Query q(*this,
                "INSERT OR REPLACE INTO progress_versions (account_id, version, saved_at, "
                "diamond, firebase_token, uid, s1data, s2data, s3data, s4data, s5data) "
                "SELECT id, version, updated_at, diamond, firebase_token, uid, s1data, s2data, "
                "s3data, s4data, s5data FROM accounts WHERE id = ?");
        q.bind(accountId);
        q.step();
    }
    {
        Query q(*this,
                "UPDATE accounts SET diamond = ?, firebase_token = ?, uid = ?, s1data = ?, "
                "s2data = ?, s3data = ?, s4data = ?, s5data = ?, version = version + 1, "
                "updated_at = ? WHERE id = ?");
        q.bind(p.diamond).bind(p.firebaseToken).bind(p.uid).bind(p.s1data).bind(p.s2data);
        q.bind(p.s3data).bind(p.s4data).bind(p.s5data).bind(now).bind(accountId);
        q.step();
    }
    {
        // With the account now at version 25 and keep at 20, versions up to 25 - 1 - 20 = 4 go and
        // the twenty from 5 to 24 stay. The numbered parameters let accountId be bound once and
        // used twice.
        Query q(*this,
                "DELETE FROM progress_versions WHERE account_id = ?1 AND version <= "
                "(SELECT version FROM accounts WHERE id = ?1) - 1 - ?2");
        q.bind(accountId).bind(keep);
        q.step();
    }
    return true;
}

bool SqliteStore::updateProgress(const std::string& email, const Progress& progress, int keep,
                                 std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Declared after the lock and so destroyed before it: commit or rollback is over when mutex_
    // is let go.
    Transaction t(db_);
    std::int64_t id = 0;
    {
        Query q(*this, "SELECT id FROM accounts WHERE email = ?");
        q.bind(email);
        if (!q.step()) return false;
        id = q.i(0);
    }
    updateProgressLocked(id, progress, keep, now);
    t.commit();
    return true;
}

std::vector<ProgressVersion> SqliteStore::progressVersions(const std::string& email) {
    std::lock_guard lock(mutex_);
    std::vector<ProgressVersion> out;
    // The current progress is not in this list; it stands in accounts and becomes a kept version
    // at the next update.
    Query q(*this,
            "SELECT v.version, v.saved_at, v.diamond, v.firebase_token, v.uid, v.s1data, "
            "v.s2data, v.s3data, v.s4data, v.s5data FROM progress_versions v JOIN accounts a "
            "ON a.id = v.account_id WHERE a.email = ? ORDER BY v.version DESC");
    q.bind(email);
    while (q.step()) {
        ProgressVersion v;
        v.version = static_cast<int>(q.i(0));
        v.savedAt = q.i(1);
        v.progress.diamond = static_cast<int>(q.i(2));
        v.progress.firebaseToken = q.s(3);
        v.progress.uid = q.s(4);
        v.progress.s1data = q.s(5);
        v.progress.s2data = q.s(6);
        v.progress.s3data = q.s(7);
        v.progress.s4data = q.s(8);
        v.progress.s5data = q.s(9);
        out.push_back(std::move(v));
    }
    return out;
}

// Versions only go up: restoring 3 while 7 is current keeps 7 and writes the contents of 3 as
// version 8.
bool SqliteStore::restoreProgress(const std::string& email, int version, int keep,
                                  std::int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    std::int64_t id = 0;
    // Filled completely before the update, which may prune the very version being restored. At
    // version 25 with keep 20 the oldest kept is 5; restoring it makes version 26 and deletes
    // everything up to 5.
    Progress p;
    {
        Query q(*this,
                "SELECT a.id, v.diamond, v.firebase_token, v.uid, v.s1data, v.s2data, v.s3data, "
                "v.s4data, v.s5data FROM progress_versions v JOIN accounts a ON a.id = "
                "v.account_id WHERE a.email = ? AND v.version = ?");
        q.bind(email).bind(version);
        if (!q.step()) return false;
        id = q.i(0);
        p.diamond = static_cast<int>(q.i(1));
        p.firebaseToken = q.s(2);
        p.uid = q.s(3);
        p.s1data = q.s(4);
        p.s2data = q.s(5);
        p.s3data = q.s(6);
        p.s4data = q.s(7);
        p.s5data = q.s(8);
    }
    // Restoring is itself an update: the overwritten progress stays restorable too.
    updateProgressLocked(id, p, keep, now);
    t.commit();
    return true;
}

namespace {

// readPlayer relies on this order. nick_key is left out because nickKey can work it out from nick
// at any time.
constexpr const char* kPlayerColumns =
    "id, uid, nick, score, reached_at, week, week_points, week_base, week_reached_at, "
    "saved_level, level, appver, diamond, screen";

RankedPlayer readPlayer(const SqliteStore::Query& q) {
    RankedPlayer p;
    p.id = q.i(0);
    p.uid = q.s(1);
    p.nick = q.s(2);
    p.score = static_cast<std::int32_t>(q.i(3));
    p.reachedAt = q.i(4);
    p.week = q.i(5);
    p.weekPoints = static_cast<std::int32_t>(q.i(6));
    p.weekBase = static_cast<std::int32_t>(q.i(7));
    p.weekReachedAt = q.i(8);
    p.savedLevel = static_cast<std::int32_t>(q.i(9));
    p.level = q.s(10);
    p.appver = q.s(11);
    p.diamond = q.s(12);
    p.screen = q.s(13);
    return p;
}

}  // namespace

std::int64_t SqliteStore::nickOwner(const std::string& nick) {
    const std::string key = nickKey(nick);
    std::lock_guard journal(journalMutex_);
    // A player holds the name when the newest row of theirs has it: a row not yet folded
    // outranks the table, whether it took the name or gave it up.
    auto holds = [&](std::int64_t id) {
        const RankedPlayer* r = unfoldedLocked(id);
        return r == nullptr || nickKey(r->nick) == key;
    };
    // An entry in nicks can be out of date. If player 5 saves as Ann and then as Bob, "ann" still
    // leads to 5, but the newest row says Bob and holds turns the match down.
    for (const Unfolded* u : {&pending_, &folding_})
        if (auto it = u->nicks.find(key); it != u->nicks.end() && holds(it->second))
            return it->second;
    std::lock_guard lock(readMutex_);
    Query q(*this, "SELECT id FROM players WHERE nick_key = ?", true);
    q.bind(key);
    // Several rows may share a key, so the search goes on past a row whose player has since
    // changed names.
    while (q.step())
        if (holds(q.i(0))) return q.i(0);
    return 0;
}

// f runs with journalMutex_ and mutex_ held, so it must not call back into the store: both are
// plain mutexes and the thread would wait for itself.
void SqliteStore::forEachPlayer(const std::function<void(const RankedPlayer&)>& f) {
    std::lock_guard journal(journalMutex_);
    std::lock_guard lock(mutex_);
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players";
    Query q(*this, sql.c_str());
    std::unordered_set<std::int64_t> inTable;  // of the players below, those folded already
    while (q.step()) {
        const RankedPlayer* newer = unfoldedLocked(q.i(0));
        // Between a fold's commit and the clearing of folding_ a new player is both in the table
        // and in newUids. Remembering the id here keeps f from seeing that player twice.
        if (newer) inTable.insert(newer->id);
        f(newer ? *newer : readPlayer(q));
    }
    // Players not in the table yet, each once, in the order they came.
    std::vector<const RankedPlayer*> fresh;
    // A player is entered in newUids only with the batch of their first save, so the two batches
    // do not name the same one.
    for (const Unfolded* u : {&pending_, &folding_})
        for (const auto& [uid, id] : u->newUids)
            if (inTable.count(id) == 0) fresh.push_back(unfoldedLocked(id));
    std::sort(fresh.begin(), fresh.end(),
              [](const RankedPlayer* a, const RankedPlayer* b) { return a->id < b->id; });
    for (const RankedPlayer* r : fresh) f(*r);
}

std::optional<RankedPlayer> SqliteStore::findPlayer(const std::string& uid) {
    std::lock_guard journal(journalMutex_);
    // The batch only supplies the id. The row comes from unfoldedLocked, because a player first
    // saved in folding_ may have a newer row in pending_.
    for (const Unfolded* u : {&pending_, &folding_})
        if (auto it = u->newUids.find(uid); it != u->newUids.end())
            return *unfoldedLocked(it->second);
    std::lock_guard lock(mutex_);
    static const std::string sql =
        std::string("SELECT ") + kPlayerColumns + " FROM players WHERE uid = ?";
    Query q(*this, sql.c_str());
    q.bind(uid);
    if (!q.step()) return std::nullopt;
    // The table serves to find the id; an unfolded row under that id replaces the one just read.
    if (const RankedPlayer* newer = unfoldedLocked(q.i(0))) return *newer;
    return readPlayer(q);
}

// The way in for rows whose record number is unknown or no longer matches. A conflict on uid
// updates the existing row and keeps its id, and RETURNING reports the id in either case. The
// caller holds mutex_.
void SqliteStore::upsertPlayerLocked(RankedPlayer& p) {
    Query q(*this,
            "INSERT INTO players (uid, nick, nick_key, score, reached_at, week, week_points, "
            "week_base, week_reached_at, saved_level, level, appver, diamond, screen) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(uid) DO UPDATE SET "
            "nick = excluded.nick, nick_key = excluded.nick_key, score = excluded.score, "
            "reached_at = excluded.reached_at, "
            "week = excluded.week, week_points = excluded.week_points, "
            "week_base = excluded.week_base, week_reached_at = excluded.week_reached_at, "
            "saved_level = excluded.saved_level, level = excluded.level, "
            "appver = excluded.appver, diamond = excluded.diamond, screen = excluded.screen "
            "RETURNING id");
    q.bind(p.uid)
        .bind(p.nick)
        .bind(nickKey(p.nick))
        .bind(p.score)
        .bind(p.reachedAt)
        .bind(p.week)
        .bind(p.weekPoints);
    q.bind(p.weekBase).bind(p.weekReachedAt).bind(p.savedLevel).bind(p.level).bind(p.appver);
    q.bind(p.diamond).bind(p.screen);
    if (q.step()) p.id = q.i(0);
    // The id arrives before the statement has finished; stepping on brings it to its end.
    while (q.step()) {
    }
}

// Returns false when no row has both this id and this uid, which tells the caller to insert
// instead. The caller holds mutex_ and an open transaction, since a change of name takes a second
// statement.
bool SqliteStore::updatePlayerLocked(const RankedPlayer& p) {
    // By record number, the uid checked on the row itself: only the row's own page is read
    // and written, not the uid index's, and the nickname index only when the name changed.
    std::string nick;
    {
        Query q(*this,
                "UPDATE players SET score = ?, reached_at = ?, week = ?, week_points = ?, "
                "week_base = ?, week_reached_at = ?, saved_level = ?, level = ?, appver = ?, "
                "diamond = ?, screen = ? WHERE id = ? AND uid = ? RETURNING nick");
        q.bind(p.score).bind(p.reachedAt).bind(p.week).bind(p.weekPoints).bind(p.weekBase);
        q.bind(p.weekReachedAt).bind(p.savedLevel).bind(p.level).bind(p.appver).bind(p.diamond);
        q.bind(p.screen).bind(p.id).bind(p.uid);
        if (!q.step()) return false;
        // This is still the old name, as the update above does not set nick; comparing it shows
        // whether the second update is needed.
        nick = q.s(0);
        while (q.step()) {
        }
    }
    if (nick != p.nick) {
        // nick and nick_key change together, since nickOwner searches the one and compares the
        // other.
        Query q(*this, "UPDATE players SET nick = ?, nick_key = ? WHERE id = ?");
        q.bind(p.nick).bind(nickKey(p.nick)).bind(p.id);
        q.step();
    }
    return true;
}

// Writes the id that savePlayers gave out, so the journal, the rows in memory and the table agree
// on it. A uid already stored under another id breaks the UNIQUE rule, and the exception rolls
// back the caller's chunk.
void SqliteStore::insertPlayerLocked(const RankedPlayer& p) {
    Query q(*this,
            "INSERT INTO players (id, uid, nick, nick_key, score, reached_at, week, week_points, "
            "week_base, week_reached_at, saved_level, level, appver, diamond, screen) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    q.bind(p.id).bind(p.uid).bind(p.nick).bind(nickKey(p.nick)).bind(p.score);
    q.bind(p.reachedAt).bind(p.week).bind(p.weekPoints).bind(p.weekBase).bind(p.weekReachedAt);
    q.bind(p.savedLevel).bind(p.level).bind(p.appver).bind(p.diamond).bind(p.screen);
    q.step();
}

// An id of 0 or less means the number is not known yet; the right one is written back into the
// caller's rows.
void SqliteStore::savePlayers(std::vector<RankedPlayer>& players) {
    // The rankings gather the saves that arrive together into one call: one write for all.
    if (!journal_) {
        // Another process holds the journal: straight into the table, in one commit.
        std::lock_guard lock(mutex_);
        Transaction t(db_);
        for (RankedPlayer& p : players)
            if (p.id <= 0 || !updatePlayerLocked(p)) upsertPlayerLocked(p);
        t.commit();
        return;
    }
    // Held to the end of the call. Otherwise a fold could rotate after the append but before
    // pending_ has the rows, and then drop a segment whose rows never reached the table.
    std::lock_guard journal(journalMutex_);
    // New players get their record numbers here; a uid twice in one call gets one.
    const std::int64_t firstNew = nextPlayerId_;
    std::unordered_map<std::string, std::int64_t> fresh;
    for (RankedPlayer& p : players) {
        if (p.id > 0) continue;
        // With nextPlayerId_ at 41 the new uids x, y, x get 41, 42 and 41.
        if (auto it = fresh.find(p.uid); it != fresh.end()) {
            p.id = it->second;
        } else if ((p.id = knownUidLocked(p.uid)) == 0) {
            p.id = nextPlayerId_++;
            fresh.emplace(p.uid, p.id);
        }
    }
    try {
        // The journal comes before memory: when the append throws, no lookup has seen the rows.
        journal_->append(players);
    } catch (...) {
        // Only numbers given out in this call are taken back. Those found by knownUidLocked belong
        // to existing players and stay.
        for (RankedPlayer& p : players)
            if (fresh.count(p.uid) != 0) p.id = 0;
        nextPlayerId_ = firstNew;
        throw;
    }
    for (const RankedPlayer& p : players) {
        // Rows are taken in order, so the last of several for one player wins, just as in a
        // replay.
        pending_.rows.insert_or_assign(p.id, p);
        // The entry of a former name is not removed here; nickOwner checks each hit against the
        // newest row.
        if (!p.nick.empty()) pending_.nicks.insert_or_assign(nickKey(p.nick), p.id);
    }
    for (auto& [uid, id] : fresh) pending_.newUids.emplace(uid, id);
}

std::int64_t SqliteStore::postMessage(const Message& m) {
    std::lock_guard lock(mutex_);
    Query q(*this, "INSERT INTO messages (recipient, date, subject, body) VALUES (?,?,?,?)");
    q.bind(m.to).bind(m.date).bind(m.subject).bind(m.body);
    q.step();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<Message> SqliteStore::messagesFor(const std::string& email, int limit) {
    std::lock_guard lock(mutex_);
    std::vector<Message> out;
    // One limit covers both halves of the OR: the newest by id are returned, whichever half they
    // match.
    Query q(*this,
            "SELECT id, recipient, date, subject, body FROM messages WHERE recipient = '' OR "
            "recipient = ? ORDER BY id DESC LIMIT ?");
    q.bind(email).bind(limit);
    while (q.step()) out.push_back({q.i(0), q.s(1), q.s(2), q.s(3), q.s(4)});
    return out;
}

std::int64_t SqliteStore::postArticle(const Message& m) {
    std::lock_guard lock(mutex_);
    Query q(*this, "INSERT INTO articles (date, subject, body) VALUES (?,?,?)");
    q.bind(m.date).bind(m.subject).bind(m.body);
    q.step();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<Message> SqliteStore::articles(int limit) {
    std::lock_guard lock(mutex_);
    std::vector<Message> out;
    // Articles have no recipient column, so date and what follows sit one place earlier than in
    // messagesFor.
    Query q(*this, "SELECT id, date, subject, body FROM articles ORDER BY id DESC LIMIT ?");
    q.bind(limit);
    while (q.step()) out.push_back({q.i(0), "", q.s(1), q.s(2), q.s(3)});
    return out;
}

void SqliteStore::addComment(const Comment& c) {
    std::lock_guard lock(mutex_);
    Query q(*this, "INSERT INTO comments (email, body, diamond, at, peer) VALUES (?,?,?,?,?)");
    q.bind(c.email).bind(c.text).bind(c.diamond).bind(c.at).bind(c.peer);
    q.step();
}

std::vector<Comment> SqliteStore::comments(int limit) {
    std::lock_guard lock(mutex_);
    std::vector<Comment> out;
    Query q(*this,
            "SELECT id, email, body, diamond, at, peer FROM comments ORDER BY id DESC LIMIT ?");
    q.bind(limit);
    while (q.step())
        out.push_back({q.i(0), q.s(1), q.s(2), static_cast<int>(q.i(3)), q.i(4), q.s(5)});
    return out;
}

void SqliteStore::setConfig(const std::string& key, std::int64_t value) {
    std::lock_guard lock(mutex_);
    Query q(*this, "INSERT OR REPLACE INTO config (key, value) VALUES (?,?)");
    q.bind(key).bind(value);
    q.step();
    // SQLite's data_version does not move for commits made on the asking connection, so
    // changeCounter needs this process's own changes counted here.
    ++publishWrites_;
}

bool SqliteStore::unsetConfig(const std::string& key) {
    std::lock_guard lock(mutex_);
    Query q(*this, "DELETE FROM config WHERE key = ?");
    q.bind(key);
    q.step();
    ++publishWrites_;
    // Read while mutex_ is held, so the count is that of the DELETE above.
    return sqlite3_changes(db_) > 0;
}

std::map<std::string, std::int64_t> SqliteStore::config() {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::int64_t> out;
    Query q(*this, "SELECT key, value FROM config");
    while (q.step()) out[q.s(0)] = q.i(1);
    return out;
}

// A new name starts at version 1, and different bytes raise it by one. Publishing the same bytes
// again writes nothing and returns the version already there, without moving publishWrites_.
int SqliteStore::publishContent(const std::string& name, const std::string& bytes,
                                std::int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    const std::string sha = sha256Hex(bytes);
    int version = 0;
    {
        Query q(*this, "SELECT version, sha256 FROM content WHERE name = ?");
        q.bind(name);
        if (q.step()) {
            version = static_cast<int>(q.i(0));
            if (q.s(1) == sha) return version;
        }
    }
    ++version;
    Query q(*this,
            "INSERT OR REPLACE INTO content (name, version, sha256, bytes, published_at) "
            "VALUES (?,?,?,?,?)");
    q.bind(name).bind(version).bind(sha).bindBlob(bytes).bind(now);
    q.step();
    t.commit();
    // Counted only after the commit, so a publication that failed does not look like a change.
    ++publishWrites_;
    return version;
}

std::map<std::string, int> SqliteStore::contentVersions() {
    std::lock_guard lock(mutex_);
    std::map<std::string, int> out;
    Query q(*this, "SELECT name, version FROM content");
    while (q.step()) out[q.s(0)] = static_cast<int>(q.i(1));
    return out;
}

std::optional<std::string> SqliteStore::contentFile(const std::string& name) {
    std::lock_guard lock(mutex_);
    Query q(*this, "SELECT bytes FROM content WHERE name = ?");
    q.bind(name);
    // No value means the name is unknown; a file without bytes comes back as an empty string.
    if (!q.step()) return std::nullopt;
    return q.s(0);
}

// Stores a batch whole or not at all. The batch row goes in first: its primary key recognises an
// id that was stored before, and the false return then adds no events a second time.
bool SqliteStore::addAnalyticsBatch(const std::string& batchId,
                                    const std::vector<AnalyticsEvent>& events, std::int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    {
        Query q(*this, "INSERT INTO analytics_batches (batch, received_at) VALUES (?,?)");
        q.bind(batchId).bind(now);
        if (!q.run()) return false;
    }
    for (const auto& e : events) {
        // Made anew for each event, which costs little: it is the same cached statement, reset and
        // with its bindings cleared in between.
        Query q(*this,
                "INSERT INTO analytics_events (batch, name, day, uid, json) VALUES (?,?,?,?,?)");
        q.bind(batchId).bind(e.name).bind(e.day).bind(e.uid).bind(e.json);
        q.step();
    }
    t.commit();
    return true;
}

std::vector<EventCount> SqliteStore::analyticsReport() {
    std::lock_guard lock(mutex_);
    std::vector<EventCount> out;
    Query q(*this,
            "SELECT day, name, COUNT(*) FROM analytics_events GROUP BY day, name "
            "ORDER BY day, name");
    while (q.step()) out.push_back({q.s(0), q.s(1), q.i(2)});
    return out;
}

StoreStats SqliteStore::stats() {
    std::lock_guard lock(mutex_);
    StoreStats s;
    auto count = [this](const char* sql) {
        Query q(*this, sql);
        return q.step() ? q.i(0) : 0;
    };
    s.accounts = count("SELECT COUNT(*) FROM accounts");
    s.players = count("SELECT COUNT(*) FROM players");
    {
        // New players whose first save is not folded yet (only this process can know them).
        std::unique_lock journal(journalMutex_, std::try_to_lock);
        // This method already holds mutex_, while findPlayer takes journalMutex_ first. Waiting
        // here could leave both threads stuck, so a busy journal just means that unfolded
        // newcomers are not counted this time.
        if (journal.owns_lock())
            s.players +=
                static_cast<std::int64_t>(pending_.newUids.size() + folding_.newUids.size());
    }
    s.messages = count("SELECT COUNT(*) FROM messages");
    s.articles = count("SELECT COUNT(*) FROM articles");
    s.comments = count("SELECT COUNT(*) FROM comments");
    s.analyticsBatches = count("SELECT COUNT(*) FROM analytics_batches");
    s.analyticsEvents = count("SELECT COUNT(*) FROM analytics_events");
    s.contentFiles = count("SELECT COUNT(*) FROM content");
    return s;
}

std::int64_t SqliteStore::changeCounter() {
    // Asked on every start call: while score saves hold the connection, the last answer
    // stands, and the next call that finds it free sees what the operator changed.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return lastCounter_.load();
    // data_version changes when another connection, such as an operator command in its own
    // process, has committed. Folds run on db_ itself and do not move it.
    Query q(*this, "PRAGMA data_version");
    std::int64_t v = q.step() ? q.i(0) : 0;
    // Puts both counters into one number: data_version 3 with 2 writes of our own gives
    // 3000000023. The large factor keeps a step of one from being mistaken for steps of the other.
    v = v * 1'000'000'007LL + publishWrites_;
    lastCounter_ = v;
    return v;
}

}  // namespace qm::server
