/*
 * Tests a typed key-value store kept in an SQLite file, mostly by writing through Prefs, closing
 * it and opening the same path again. Beyond plain reads and writes it covers a writer killed in
 * mid-work, a disk that fills up during a commit, and damaged files that are moved aside for a
 * fresh store. An open store refuses a second opening, so a test has to release one Prefs before
 * it reopens the path. Some tests work on the file directly, with SQLite or raw bytes, to reach
 * states that the ordinary calls do not produce.
 */
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log/log.hpp"
#include "support/engine/full_disk_vfs.hpp"
#include "temp_dir.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream is closed on return, so the bytes have been handed to the
// system before a caller opens the file again.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Returns the full paths of files whose name starts with the store's name plus ".corrupt-". Names
// containing -wal are left out, so a store moved aside together with its log counts once.
std::vector<std::string> backupsIn(const std::string& folder, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string f = e.path().filename().string();
        if (f.rfind(name + ".corrupt-", 0) == 0 && f.find("-wal") == std::string::npos)
            out.push_back(e.path().string());
    }
    return out;
}

// Gives each test a folder of its own. dir belongs to the fixture and so outlives the stores held
// in a test body, which are closed before it is destroyed.
class PrefsTest : public ::testing::Test {
  protected:
    // Uses the same path on each call, so calling it again after releasing a store is a reopen.
    // EXPECT_TRUE reports a failure with the store's own error text but does not stop the test,
    // and a null pointer can still be returned.
    std::unique_ptr<Prefs> openStore() {
        std::string err;
        auto p = Prefs::open(dir.file("prefs.db"), &err);
        EXPECT_TRUE(p) << err;
        return p;
    }
    test::TempDir dir;
};

TEST_F(PrefsTest, AbsentKeysAndWrongTypesReadAsTheDefaultArgument) {
    auto p = openStore();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getInt("diamonds"), 0);
    EXPECT_EQ(p->getInt("diamonds", 250), 250);
    EXPECT_EQ(p->getFloat("volume"), 0.f);
    EXPECT_EQ(p->getFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(p->getString("nick"), "");
    EXPECT_EQ(p->getString("nick", "anon"), "anon");

    ASSERT_TRUE(p->setInt("i", 7));
    ASSERT_TRUE(p->setFloat("f", 2.5f));
    // Text that looks like a number is not converted: getInt on this key gives the default, not
    // 12.
    ASSERT_TRUE(p->setString("s", "12"));
    // Every read of another type than the stored one gives the caller's default.
    EXPECT_EQ(p->getFloat("i", -1.f), -1.f);
    EXPECT_EQ(p->getString("i", "d"), "d");
    EXPECT_EQ(p->getInt("f", -1), -1);
    EXPECT_EQ(p->getString("f", "d"), "d");
    EXPECT_EQ(p->getInt("s", -1), -1);
    EXPECT_EQ(p->getFloat("s", -1.f), -1.f);
    EXPECT_EQ(p->getInt("i"), 7);
    EXPECT_EQ(p->getFloat("f"), 2.5f);
    EXPECT_EQ(p->getString("s"), "12");

    // A set of another type replaces the value and its type.
    ASSERT_TRUE(p->setString("i", "now text"));
    EXPECT_EQ(p->getInt("i", 99), 99);
    EXPECT_EQ(p->getString("i"), "now text");
    EXPECT_EQ(p->typeOf("i"), Prefs::Type::String);
    EXPECT_EQ(p->typeOf("f"), Prefs::Type::Float);
    EXPECT_EQ(p->typeOf("nope"), Prefs::Type::Absent);
}

TEST_F(PrefsTest, HasDeleteAndDeleteAll) {
    auto p = openStore();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->hasKey("a"));
    p->setInt("a", 0);  // a stored zero is still a key
    p->setString("b", "");
    p->setFloat("c", 1.f);
    EXPECT_TRUE(p->hasKey("a"));
    EXPECT_TRUE(p->hasKey("b"));
    EXPECT_EQ(p->keys(), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_TRUE(p->deleteKey("a"));
    // Deleting a key that is not there succeeds, so the result does not tell whether the key
    // existed; hasKey does.
    EXPECT_TRUE(p->deleteKey("never-there"));
    EXPECT_FALSE(p->hasKey("a"));
    EXPECT_EQ(p->getInt("a", 5), 5);
    EXPECT_TRUE(p->hasKey("b"));

    EXPECT_TRUE(p->deleteAll());
    EXPECT_TRUE(p->keys().empty());
    EXPECT_FALSE(p->hasKey("c"));
    p->setInt("after", 1);  // the store goes on after deleteAll
    EXPECT_EQ(p->getInt("after"), 1);
}

TEST_F(PrefsTest, ReopenKeepsEveryValueExactly) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"neg", -250}};
    // Values that a detour through rounded text would spoil. -0.f differs from 0.f only in its
    // sign bit, and 16777217.f is already 16777216 here because a float holds 24 significant bits.
    const std::vector<float> floats = {0.1f,    -0.f,     1e-38f,     FLT_MIN / 4 /* subnormal */,
                                       FLT_MAX, 3.14159f, 16777217.f, -123.456f};
    // The length 3 is needed for "a\0b", since a string built from the literal alone would end at
    // the zero byte. The key with quotes and SQL in it must be kept as plain data.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"utf8", "İğşı Дом çàü"},
        {"nul", std::string("a\0b", 3)},
        {"quote'; DROP TABLE prefs; --", "it's \"quoted\""},
        {"long", std::string(200000, 'x')},
        {"json", R"({"a":[1,2,{"b":null}]})"},
    };
    {
        // The block ends the life of this store before the path is opened again.
        auto p = openStore();
        ASSERT_TRUE(p);
        for (const auto& [k, v] : ints) ASSERT_TRUE(p->setInt(k, v));
        for (size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(p->setFloat("f" + std::to_string(i), floats[i]));
        for (const auto& [k, v] : strings) ASSERT_TRUE(p->setString(k, v));
        p->setInt("overwritten", 1);
        p->setInt("overwritten", 2);
    }
    auto p = openStore();
    ASSERT_TRUE(p);
    for (const auto& [k, v] : ints) EXPECT_EQ(p->getInt(k, 42), v) << k;
    for (size_t i = 0; i < floats.size(); ++i) {
        float got = p->getFloat("f" + std::to_string(i), 42.f);
        // Compares bit patterns, because == would accept 0.f in place of -0.f.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i]))
            << "float " << floats[i] << " came back as " << got;
    }
    for (const auto& [k, v] : strings) EXPECT_EQ(p->getString(k, "?"), v) << k;
    EXPECT_EQ(p->getInt("overwritten"), 2);
    // The extra 1 is "overwritten", which must be a single key after two sets: 4 + 8 + 6 + 1 = 19.
    EXPECT_EQ(p->keys().size(), ints.size() + floats.size() + strings.size() + 1);
}

TEST_F(PrefsTest, FlushCheckpointsTheLogIntoTheMainFile) {
    auto p = openStore();
    ASSERT_TRUE(p);
    for (int i = 0; i < 50; ++i) p->setInt("k" + std::to_string(i), i);
    // Commits go to SQLite's write-ahead log first, so it has content before the flush.
    EXPECT_GT(fs::file_size(dir.file("prefs.db-wal")), 0u);
    EXPECT_TRUE(p->flush());
    // An empty log means that flush also cut the file down; a plain SQLite checkpoint copies the
    // pages but leaves the log at its size.
    EXPECT_EQ(fs::file_size(dir.file("prefs.db-wal")), 0u);
    EXPECT_EQ(p->getInt("k49"), 49);
}

TEST_F(PrefsTest, ASecondOpenWhileInUseIsRefusedAndNothingIsMovedAside) {
    auto first = openStore();
    ASSERT_TRUE(first);
    first->setInt("diamonds", 300);
    std::string err;
    // A lock held by another user of the file has to be told apart from damage. Otherwise the
    // healthy file would be moved away from under the first store.
    EXPECT_EQ(Prefs::open(dir.file("prefs.db"), &err), nullptr);
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
    EXPECT_TRUE(backupsIn(dir.path(), "prefs.db").empty());
    EXPECT_EQ(first->getInt("diamonds"), 300);
    first->setInt("diamonds", 301);
    first.reset();
    auto again = openStore();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInt("diamonds"), 301);
}

TEST(PrefsMemory, InMemoryStoreWorksAndKeepsNothing) {
    auto p = Prefs::open(":memory:");
    ASSERT_TRUE(p);
    p->setString("a", "b");
    EXPECT_EQ(p->getString("a"), "b");
    EXPECT_TRUE(p->flush());
    // Each opening of ":memory:" gets a separate SQLite database, so q does not see the key in p
    // even though p is still open.
    auto q = Prefs::open(":memory:");
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->hasKey("a"));
}

// A writer process is killed without warning in the middle of its writes; every value it had
// seen committed must be in the store afterwards.
TEST_F(PrefsTest, ValuesCommittedBeforeSigkillSurvive) {
    const std::string path = dir.file("prefs.db");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The child is a copy of the whole test process, so it leaves through _exit and never returns
    // into the test runner. Its codes 2, 3 and 4 stand for a failed open, a failed set and a
    // failed report.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // Opened after the fork, since an SQLite connection must not be carried from one process
        // into another.
        auto p = Prefs::open(path);
        if (!p) ::_exit(2);
        // The loop has no end of its own, so the writer is still busy when the signal comes.
        for (int i = 0;; ++i) {
            std::string k = std::to_string(i);
            if (!p->setInt("i" + k, i) || !p->setString("s" + k, "value " + k) ||
                !p->setFloat("f" + k, static_cast<float>(i) / 3.f))
                ::_exit(3);
            // Reported only after all three commits returned.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
    }
    ::close(fds[1]);
    int last = -1;
    for (int n = 0; n < 300; ++n) {
        int i = 0;
        // The parent has closed its own writing end, so if the child dies early this read returns
        // 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(fds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i));
        last = i;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;

    auto p = openStore();
    ASSERT_TRUE(p);
    EXPECT_TRUE(backupsIn(dir.path(), "prefs.db").empty())
        << "the killed store was taken for broken";
    // The child may have got further than the last number read, so only values up to last are
    // required. Each of those was reported after its three sets had returned.
    for (int i = 0; i <= last; ++i) {
        std::string k = std::to_string(i);
        ASSERT_EQ(p->getInt("i" + k, -1), i) << k;
        ASSERT_EQ(p->getString("s" + k), "value " + k) << k;
        // Exact comparison is right here: both sides come from the same division, and the store
        // must give back the same float.
        ASSERT_EQ(p->getFloat("f" + k, -1.f), static_cast<float>(i) / 3.f) << k;
    }
}

// One way of spoiling the store's file, applied before the store is opened. name becomes the last
// part of the test's name.
struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
};

class PrefsCorruptTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsCorruptTest, BrokenFileIsMovedAsideAndReplacedByAFreshStore) {
    const std::string path = dir.file("prefs.db");
    GetParam().apply(path);
    // Read before openStore moves the file, so that the backup can be compared with it byte for
    // byte.
    const std::string damaged = readFile(path);
    Log::takeLines();

    auto p = openStore();
    ASSERT_TRUE(p);
    auto backups = backupsIn(dir.path(), "prefs.db");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readFile(backups[0]), damaged) << "the backup must be the damaged file as it was";
    // prefs.db.corrupt-YYYYmmdd-HHMMSS
    EXPECT_EQ(fs::path(backups[0]).filename().string().size(),
              std::string("prefs.db.corrupt-").size() + 15);

    int warnings = 0;
    for (const auto& line : Log::takeLines()) {
        if (line.find("moved it to") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);

    EXPECT_TRUE(p->keys().empty());
    ASSERT_TRUE(p->setInt("fresh", 1));
    // Needed although p is assigned on the next line: openStore runs before the assignment
    // releases the old store, and would find the file still in use.
    p.reset();
    p = openStore();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getInt("fresh"), 1);
    EXPECT_EQ(backupsIn(dir.path(), "prefs.db").size(), 1u) << "a healthy store was moved aside";
}

// The same test runs for a file that is no database, a database with one spoiled region, and a
// sound database whose table has other columns. The last lambda names the cases by their damage
// instead of by number.
INSTANTIATE_TEST_SUITE_P(
    Damages, PrefsCorruptTest,
    ::testing::Values(Damage{"NotADatabase",
                             [](const std::string& path) {
                                 writeFile(path, std::string(9000, '\x5a') + "garbage");
                             }},
                      Damage{"DamagedPage",
                             [](const std::string& path) {
                                 {
                                     // 400 values of 300 characters make about 120000 bytes,
                                     // enough for many pages. flush moves them from the log into
                                     // the main file, and the block closes the store before that
                                     // file is read.
                                     auto p = Prefs::open(path);
                                     for (int i = 0; i < 400; ++i)
                                         p->setString("key" + std::to_string(i),
                                                      std::string(300, 'a' + i % 26));
                                     p->flush();
                                 }
                                 std::string bytes = readFile(path);
                                 // More than 16384 bytes ensures that the range overwritten below,
                                 // 8192 to 12287, lies inside the string. The start of the file
                                 // stays intact, so it still has the header of a database.
                                 ASSERT_GT(bytes.size(), 4096u * 4);
                                 for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = '\xab';
                                 writeFile(path, bytes);
                                 // The log and its index belong to the undamaged content; with
                                 // them in place, SQLite could read good copies of pages from the
                                 // log.
                                 std::remove((path + "-wal").c_str());
                                 std::remove((path + "-shm").c_str());
                             }},
                      Damage{"ForeignSchema",
                             [](const std::string& path) {
                                 sqlite3* db = nullptr;
                                 sqlite3_open(path.c_str(), &db);
                                 // This table has two columns, where the rows inserted in the last
                                 // test of this suite have three. SQLite opens it without
                                 // complaint, so only a look at the columns can show that it does
                                 // not fit.
                                 sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, other BLOB)",
                                              nullptr, nullptr, nullptr);
                                 sqlite3_close(db);
                             }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefsTest, UnopenablePlaceGivesNullAndAClearError) {
    std::string err;
    EXPECT_EQ(Prefs::open(dir.file("no/such/folder/prefs.db"), &err), nullptr);
    EXPECT_NE(err.find("no/such/folder/prefs.db"), std::string::npos) << err;

    if (::geteuid() != 0) {  // root writes anywhere
        // Mode 0500 lets the folder be entered and listed, but no file can be created in it. The
        // write permission comes back afterwards, so that its entries can be changed again.
        const std::string ro = dir.file("readonly");
        fs::create_directory(ro);
        ::chmod(ro.c_str(), 0500);
        err.clear();
        EXPECT_EQ(Prefs::open(ro + "/prefs.db", &err), nullptr);
        EXPECT_FALSE(err.empty());
        ::chmod(ro.c_str(), 0700);
    }
    // A folder where the file should be.
    fs::create_directory(dir.file("adir"));
    err.clear();
    EXPECT_EQ(Prefs::open(dir.file("adir"), &err), nullptr);
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(fs::is_directory(dir.file("adir"))) << "a folder must never be moved aside";
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Three values that must change together. The defaulted comparison lets a test check them as one.
struct Triple {
    int house, questionNo, index;
    bool operator==(const Triple&) const = default;
};

// None of the tests stores -1, so a lost key shows up as a difference and cannot pass for a stored
// value.
Triple readTriple(const Prefs& p) {
    return {p.getInt("house", -1), p.getInt("no", -1), p.getInt("index", -1)};
}

// The && stops at the first set that fails, and the false it yields makes transaction undo the
// sets before it.
bool writeTriple(Prefs& p, Triple t) {
    return p.transaction([&] {
        return p.setInt("house", t.house) && p.setInt("no", t.questionNo) &&
               p.setInt("index", t.index);
    });
}

// Values that belong together: a full disk at any write of their commit leaves all of them as
// they were, and the store takes writes again once there is room.
TEST_F(PrefsTest, ATransactionIsCommittedWholeOrNotAtAll) {
    // Has to exist before the store is opened, so that the store's writes go through it and can be
    // counted and cut off. Being declared outside the block, it also outlives the store.
    test::FullDiskVfs disk;
    const Triple before{2, 15, 14}, after{3, 16, 0};
    {
        auto p = openStore();
        ASSERT_TRUE(p);
        // Puts the three keys in place before counting, so the commit that is measured replaces
        // existing values just as those in the loop do.
        ASSERT_TRUE(writeTriple(*p, {7, 7, 7}));
        // How many writes a commit takes here, to fail at each of them in turn.
        const int start = disk.writes();
        ASSERT_GT(start, 0) << "the store did not open through the test's file layer";
        ASSERT_TRUE(writeTriple(*p, before));
        const int perCommit = disk.writes() - start;
        ASSERT_GT(perCommit, 0);
        // Allows one write more on each round and stays one short of a whole commit. If a commit
        // took 4 writes, the disk would fill up at the 1st, 2nd, 3rd and 4th in turn.
        for (int allowed = 0; allowed < perCommit; ++allowed) {
            SCOPED_TRACE(allowed);
            disk.failAfter(allowed);
            EXPECT_FALSE(writeTriple(*p, after));
            // Room is made before the read, so each round ends with a working disk and the next
            // one starts from the same state.
            disk.makeRoom();
            EXPECT_EQ(readTriple(*p), before);
        }
    }
    // A fresh opening reads the files anew, so remains of a failed commit would show here even if
    // the earlier store had hidden them.
    auto p = openStore();
    ASSERT_TRUE(p);
    EXPECT_EQ(readTriple(*p), before) << "after a reopen too";
    EXPECT_TRUE(writeTriple(*p, after));
    EXPECT_EQ(readTriple(*p), after);
}

TEST_F(PrefsTest, ATransactionThatGivesUpOrThrowsLeavesNothingAndJoinsAnOuterOne) {
    auto p = openStore();
    ASSERT_TRUE(p);
    ASSERT_TRUE(writeTriple(*p, {1, 1, 0}));
    // The set itself succeeds and only then does the function give up, so there is a real write to
    // undo.
    EXPECT_FALSE(p->transaction([&] { return p->setInt("house", 9) && false; }));
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void. The exception must reach the caller as well as undo the write.
    EXPECT_THROW(p->transaction([&]() -> bool {
        p->setInt("house", 8);
        throw std::runtime_error("midway");
    }),
                 std::runtime_error);
    EXPECT_EQ(readTriple(*p), (Triple{1, 1, 0}));
    // Inside another transaction it is part of it: the outer one decides.
    EXPECT_FALSE(p->transaction([&] { return writeTriple(*p, {5, 5, 5}) && false; }));
    EXPECT_EQ(readTriple(*p), (Triple{1, 1, 0}));
    EXPECT_TRUE(p->transaction([&] { return writeTriple(*p, {5, 5, 5}); }));
    EXPECT_EQ(readTriple(*p), (Triple{5, 5, 5}));
    // Plain writes commit on their own again afterwards.
    EXPECT_TRUE(p->setInt("house", 6));
    // Closing and reopening shows that the last set was committed and not left waiting in an open
    // transaction.
    p.reset();
    EXPECT_EQ(openStore()->getInt("house"), 6);
}

// An integer stored wider than an int (an older build, another tool) is read as the nearest int,
// not cut to its low bits.
TEST_F(PrefsTest, IntegersBeyondTheIntRangeAreNotCutToTheirLowBits) {
    const std::string path = dir.file("prefs.db");
    // Opened and closed only so that Prefs creates the file and its table. It has to be closed
    // before SQLite writes to the file directly, since an open store keeps it locked.
    openStore().reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // 4294967297 is 2^32 + 1, so its low 32 bits alone would read as 1, and those of -4294967297
    // as -1. 2147483647 is INT_MAX itself and fits.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('big', 1, 4294967297),"
                           "('small', 1, -4294967297), ('edge', 1, 2147483647)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto p = openStore();
    ASSERT_TRUE(p);
    Log::takeLines();
    EXPECT_EQ(p->getInt("big"), INT_MAX);
    EXPECT_EQ(p->getInt("small"), INT_MIN);
    EXPECT_EQ(p->getInt("edge"), INT_MAX);
    int warnings = 0;
    for (const std::string& l : Log::takeLines())
        warnings += l.find("beyond the range of an int") != std::string::npos;
    // One warning each for big and small. edge also reads as INT_MAX, but it was stored that way
    // and must not warn.
    EXPECT_EQ(warnings, 2);
}

}  // namespace
}  // namespace qm
