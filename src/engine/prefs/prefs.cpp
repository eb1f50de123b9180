#include "engine/prefs/prefs.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <limits>
#include <tuple>
#include <utility>

#include "engine/log/log.hpp"

namespace qm {
namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Why an open attempt failed: the file is not a usable store (move it aside and start fresh),
// or the place itself is unusable (give up).
enum class OpenResult { Ok, Corrupt, Failed };

bool isCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string backupName(const std::string& path) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    for (int i = 1; fileExists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}

void bindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs a statement that may return rows, discarding them. Returns the final result code.
int execSimple(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Statements are reset when this goes out of scope so no read lock outlives a call.
struct Resetter {
    sqlite3_stmt* st;
    ~Resetter() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

}  // namespace

Prefs::~Prefs() {
    for (sqlite3_stmt* st : {get_, set_, del_, delAll_, keys_}) sqlite3_finalize(st);
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<Prefs> Prefs::open(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "Prefs: no file given for the store";
        return nullptr;
    }
    const bool inMemory = path == ":memory:";
    auto attempt = [&](std::string* why) -> std::pair<OpenResult, std::unique_ptr<Prefs>> {
        std::unique_ptr<Prefs> p(new Prefs());
        p->path_ = path;
        int rc = sqlite3_open_v2(p->path_.c_str(), &p->db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            *why = std::string("cannot open ") + p->path_ + ": " +
                   (p->db_ ? sqlite3_errmsg(p->db_) : sqlite3_errstr(rc));
            return {OpenResult::Failed, nullptr};
        }
        // Another process holding the store is waited for briefly, then reported, never
        // mistaken for a broken file.
        sqlite3_busy_timeout(p->db_, 200);
        if (sqlite3_db_readonly(p->db_, "main") == 1) {
            *why = "cannot write " + p->path_ + ": the file or its folder is read-only";
            return {OpenResult::Failed, nullptr};
        }
        auto fail = [&](int code,
                        const char* step) -> std::pair<OpenResult, std::unique_ptr<Prefs>> {
            *why = std::string(step) + " failed on " + p->path_ + ": " + sqlite3_errmsg(p->db_);
            return {isCorruptCode(code) ? OpenResult::Corrupt : OpenResult::Failed, nullptr};
        };
        // Checks only read the file, so a file that fails them is moved aside exactly as found.
        if (!inMemory) {
            // The one game process keeps the store to itself while it runs: no shared-memory
            // index, a third of the cost per read and write, and a second instance on the same
            // data folder is refused instead of interleaving its writes. Set before the first
            // access so the log index lives in our memory.
            rc = execSimple(p->db_, "PRAGMA locking_mode=EXCLUSIVE");
            if (rc != SQLITE_OK) return fail(rc, "locking_mode");
            sqlite3_stmt* qc = nullptr;
            rc = sqlite3_prepare_v2(p->db_, "PRAGMA quick_check", -1, &qc, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "quick_check");
            rc = sqlite3_step(qc);
            const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(qc, 0) : nullptr;
            bool ok = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
            sqlite3_finalize(qc);
            if (!ok) {
                if (rc != SQLITE_ROW && !isCorruptCode(rc)) return fail(rc, "quick_check");
                *why = "integrity check failed on " + p->path_;
                return {OpenResult::Corrupt, nullptr};
            }
        }
        rc = execSimple(
            p->db_,
            "CREATE TABLE IF NOT EXISTS prefs("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        if (rc != SQLITE_OK) return fail(rc, "create table");
        if (!p->prepare(why)) {
            // A database of some other shape under our name is as unusable as a broken one.
            return {OpenResult::Corrupt, nullptr};
        }
        if (!inMemory) {
            // WAL with synchronous=NORMAL: a commit is one append to the log without fsync, so
            // it survives a killed process; only a power loss can drop the newest commits.
            std::string mode;
            rc = sqlite3_exec(
                p->db_, "PRAGMA journal_mode=WAL",
                [](void* out, int, char** values, char**) {
                    if (values && values[0]) *static_cast<std::string*>(out) = values[0];
                    return 0;
                },
                &mode, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "journal_mode");
            if (mode != "wal") {
                Log::warn("Prefs: " + p->path_ +
                          " cannot use a write-ahead log here (journal mode " + mode +
                          "); writes will be slower");
            }
            rc = execSimple(p->db_, "PRAGMA synchronous=NORMAL");
            if (rc != SQLITE_OK) return fail(rc, "synchronous");
            // A value deleted from the store (a credential moved to the secure store) must not
            // linger in free pages of the file.
            rc = execSimple(p->db_, "PRAGMA secure_delete=ON");
            if (rc != SQLITE_OK) return fail(rc, "secure_delete");
        }
        return {OpenResult::Ok, std::move(p)};
    };

    std::string why;
    auto [result, prefs] = attempt(&why);
    if (result == OpenResult::Ok) return std::move(prefs);
    struct stat st {};
    const bool regularFile = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (result == OpenResult::Corrupt && !inMemory && !regularFile) {
        why += " (not a regular file, left in place)";
    } else if (result == OpenResult::Corrupt && !inMemory) {
        std::string backup = backupName(path);
        if (std::rename(path.c_str(), backup.c_str()) != 0) {
            why += "; and it could not be moved aside";
        } else {
            // The log and index files belong to the broken file; a fresh store must not replay
            // them.
            std::rename((path + "-wal").c_str(), (backup + "-wal").c_str());
            ::unlink((path + "-shm").c_str());
            Log::warn("Prefs: " + why + "; moved it to " + backup + " and started a fresh store");
            std::tie(result, prefs) = attempt(&why);
            if (result == OpenResult::Ok) return std::move(prefs);
        }
    }
    if (error) *error = "Prefs: " + why;
    return nullptr;
}

bool Prefs::prepare(std::string* error) {
    struct Item {
        sqlite3_stmt** st;
        const char* sql;
    };
    const Item items[] = {
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&set_,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&del_, "DELETE FROM prefs WHERE key = ?1"},
        {&delAll_, "DELETE FROM prefs"},
        {&keys_, "SELECT key FROM prefs ORDER BY key"},
    };
    for (const Item& it : items) {
        if (sqlite3_prepare_v3(db_, it.sql, -1, SQLITE_PREPARE_PERSISTENT, it.st, nullptr) !=
            SQLITE_OK) {
            *error = "unexpected store layout in " + path_ + ": " + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void Prefs::logFailure(std::string_view what) const {
    Log::warn("Prefs: " + std::string(what) + ": " + sqlite3_errmsg(db_));
}

bool Prefs::readRow(std::string_view key) const {
    bindKey(get_, key);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logFailure("read of '" + std::string(key) + "' failed");
    return false;
}

Prefs::Type Prefs::typeOf(std::string_view key) const {
    Resetter r{get_};
    if (!readRow(key)) return Type::Absent;
    switch (sqlite3_column_int(get_, 0)) {
        case kTypeInt:
            return Type::Int;
        case kTypeFloat:
            return Type::Float;
        case kTypeString:
            return Type::String;
        default:
            return Type::Absent;
    }
}

int Prefs::getInt(std::string_view key, int def) const {
    Resetter r{get_};
    if (!readRow(key) || sqlite3_column_int(get_, 0) != kTypeInt) return def;
    const sqlite3_int64 stored = sqlite3_column_int64(get_, 1);
    if (stored > std::numeric_limits<int>::max() || stored < std::numeric_limits<int>::min()) {
        Log::warn("Prefs: '" + std::string(key) + "' holds " + std::to_string(stored) +
                  ", beyond the range of an int; read as the nearest int");
        return stored > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return static_cast<int>(stored);
}

float Prefs::getFloat(std::string_view key, float def) const {
    Resetter r{get_};
    if (!readRow(key) || sqlite3_column_int(get_, 0) != kTypeFloat) return def;
    // Stored as the double of the float, so this gives back the very same float.
    return static_cast<float>(sqlite3_column_double(get_, 1));
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
    Resetter r{get_};
    if (!readRow(key) || sqlite3_column_int(get_, 0) != kTypeString) return std::string(def);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 1));
    int n = sqlite3_column_bytes(get_, 1);
    return text ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool Prefs::setValue(std::string_view key, Type type, sqlite3_stmt* st) {
    Resetter r{st};
    bindKey(st, key);
    int code = type == Type::Int ? kTypeInt : type == Type::Float ? kTypeFloat : kTypeString;
    sqlite3_bind_int(st, 2, code);
    // Outside an explicit transaction this statement commits on its own.
    if (sqlite3_step(st) != SQLITE_DONE) {
        logFailure("set of '" + std::string(key) + "' failed");
        return false;
    }
    return true;
}

bool Prefs::setInt(std::string_view key, int value) {
    sqlite3_bind_int(set_, 3, value);
    return setValue(key, Type::Int, set_);
}

bool Prefs::setFloat(std::string_view key, float value) {
    sqlite3_bind_double(set_, 3, static_cast<double>(value));
    return setValue(key, Type::Float, set_);
}

bool Prefs::setString(std::string_view key, std::string_view value) {
    // Bound as text with its byte length, so any bytes (even NUL) come back unchanged.
    sqlite3_bind_text(set_, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return setValue(key, Type::String, set_);
}

bool Prefs::transaction(const std::function<bool()>& body) {
    if (sqlite3_get_autocommit(db_) == 0) return body();
    // IMMEDIATE takes the write lock now, so the commit cannot fail for want of it.
    if (execSimple(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        logFailure("a transaction cannot begin");
        return false;
    }
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        execSimple(db_, "ROLLBACK");
        throw;
    }
    if (ok && execSimple(db_, "COMMIT") == SQLITE_OK) return true;
    if (ok) logFailure("a commit failed");
    // A failed COMMIT may leave the transaction open; it must not swallow later writes.
    if (sqlite3_get_autocommit(db_) == 0) execSimple(db_, "ROLLBACK");
    return false;
}

bool Prefs::hasKey(std::string_view key) const {
    return typeOf(key) != Type::Absent;
}

bool Prefs::deleteKey(std::string_view key) {
    Resetter r{del_};
    bindKey(del_, key);
    if (sqlite3_step(del_) != SQLITE_DONE) {
        logFailure("delete of '" + std::string(key) + "' failed");
        return false;
    }
    return true;
}

bool Prefs::deleteAll() {
    Resetter r{delAll_};
    if (sqlite3_step(delAll_) != SQLITE_DONE) {
        logFailure("delete of all keys failed");
        return false;
    }
    return true;
}

std::vector<std::string> Prefs::keys() const {
    Resetter r{keys_};
    std::vector<std::string> out;
    int rc;
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(keys_, 0));
        out.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(keys_, 0)));
    }
    if (rc != SQLITE_DONE) logFailure("listing keys failed");
    return out;
}

bool Prefs::flush() {
    if (path_ == ":memory:") return true;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        logFailure("checkpoint failed");
        return false;
    }
    return true;
}

}  // namespace qm
