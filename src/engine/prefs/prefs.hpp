#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

// The game's persistent key-value store: int, float and string values by key, kept in one
// SQLite file in WAL mode. Each value keeps its type; reading a key as another type gives the
// default argument, exactly as if the key were absent.
//
// Durability: every set outside transaction() is its own committed transaction (WAL,
// synchronous=NORMAL); values that belong together go through transaction(). A committed
// value survives the process being killed at any moment; on a power loss or OS crash the last
// few commits before the crash may be lost, but the file stays consistent. flush() checkpoints
// the log into the main file and syncs it, after which everything so far survives power loss.
//
// Single-threaded: use one instance from the main thread. The open store is locked to this
// process until it is closed; another open of the same file (in any process) fails with
// "database is locked" instead of writing beside it. Inspect the file with sqlite3 after the
// game exits.
class Prefs {
  public:
    // Opens (creating when needed) the store at `path`; ":memory:" gives a store that lives only
    // as long as the object (for tests). A file that is not a store or fails its integrity check
    // is moved aside to "<path>.corrupt-YYYYmmdd-HHMMSS" and replaced by a fresh store, with one
    // warning line. Returns nullptr when the store cannot be opened at all (missing or
    // unwritable folder), with the reason in *error when error is not null.
    static std::unique_ptr<Prefs> open(const std::string& path, std::string* error = nullptr);

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A stored integer beyond the int range (written by an older build or another tool) is not
    // cut to its low bits: it reads as the nearest int, with one warning line.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;

    // Each returns false (and logs) when the value could not be committed.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // Runs `body` as one transaction: every write it makes is committed together, or none is
    // (a kill or a full disk part-way leaves the values from before). `body` returns false when
    // one of its writes failed; then, or when the commit fails, everything is rolled back and
    // false is returned. Inside another transaction() it simply joins the outer one.
    bool transaction(const std::function<bool()>& body);

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Every key in the store, sorted.
    std::vector<std::string> keys() const;

    // Moves the write-ahead log into the main file and syncs it.
    bool flush();

    const std::string& path() const { return path_; }

    // The stored type of a key, for tools that show values (the script runner's `prefs`).
    enum class Type { Absent, Int, Float, String };
    Type typeOf(std::string_view key) const;

  private:
    Prefs() = default;
    bool prepare(std::string* error);
    // Steps the read statement for a key: true when the key has a row, whose type and value
    // the caller takes from the statement before resetting it (a failed read is logged).
    bool readRow(std::string_view key) const;
    bool setValue(std::string_view key, Type type, sqlite3_stmt* bound);
    void logFailure(std::string_view what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
};

}  // namespace qm
