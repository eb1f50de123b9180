// Score saves appended to the journal and folded into the players table: what the store finds
// before and after a fold, what a second process sees, and what a dead process left behind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "server/score_journal.hpp"
#include "server/server_log.hpp"
#include "server/sqlite_store.hpp"

namespace qm::server {
namespace {

namespace fs = std::filesystem;

RankedPlayer row(const std::string& uid, const std::string& nick, int score) {
    RankedPlayer p;
    p.uid = uid;
    p.nick = nick;
    p.score = score;
    p.reachedAt = 1000 + score;
    p.week = 20'000;
    p.weekPoints = score / 2;
    p.weekReachedAt = 2000 + score;
    p.savedLevel = 3;
    p.level = "3-4";
    p.appver = "0.1.0";
    p.diamond = "120";
    p.screen = "Main";
    return p;
}

class ScoreJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm-journal-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = (fs::path(dir_) / "s.sqlite").string();
        ServerLog::quiet(true);
    }
    void TearDown() override {
        ServerLog::quiet(false);
        fs::remove_all(dir_);
    }
    // The players table as it is on disk, read past every store of the process.
    std::map<std::string, std::pair<std::string, int>> table() const {
        std::map<std::string, std::pair<std::string, int>> out;
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT uid, nick, score FROM players", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = {
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_int(s, 2)};
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
    std::vector<std::string> segments() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("s.sqlite-scores.", 0) == 0 && name != "s.sqlite-scores.lock")
                out.push_back(name);
        }
        return out;
    }
    std::string dir_;
    std::string path_;
};

TEST_F(ScoreJournalTest, SavesAreFoundBeforeTheyAreFoldedAndLandInTheTable) {
    SqliteStore store(path_);
    std::vector<RankedPlayer> first{row("a", "Ann", 10), row("b", "Bob", 20)};
    store.savePlayers(first);
    ASSERT_GT(first[0].id, 0);
    EXPECT_NE(first[0].id, first[1].id);
    // A second save of a known player, and a new one in the same call as a repeated uid.
    std::vector<RankedPlayer> second{row("a", "Ann", 15), row("c", "Cy", 5), row("c", "Cy", 7)};
    second[0].id = first[0].id;
    store.savePlayers(second);
    EXPECT_EQ(second[1].id, second[2].id);

    auto check = [&] {
        auto a = store.findPlayer("a");
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->score, 15);
        EXPECT_EQ(a->id, first[0].id);
        EXPECT_EQ(a->level, "3-4");
        EXPECT_EQ(store.findPlayer("c")->score, 7);
        EXPECT_FALSE(store.findPlayer("nobody").has_value());
        EXPECT_EQ(store.nickOwner("BOB"), first[1].id);
        std::map<std::string, int> seen;
        store.forEachPlayer([&](const RankedPlayer& p) { seen[p.uid] += p.score; });
        EXPECT_EQ(seen, (std::map<std::string, int>{{"a", 15}, {"b", 20}, {"c", 7}}));
        EXPECT_EQ(store.stats().players, 3);
    };
    check();
    store.foldNow();
    check();
    EXPECT_EQ(table().at("a"), (std::pair<std::string, int>{"Ann", 15}));
    EXPECT_EQ(table().size(), 3u);

    // New players after a fold continue the record numbers.
    std::vector<RankedPlayer> third{row("d", "", 1)};
    store.savePlayers(third);
    EXPECT_GT(third[0].id, second[1].id);
}

TEST_F(ScoreJournalTest, ANicknameGivenUpBeforeTheFoldIsFreeAndATakenOneIsHeld) {
    SqliteStore store(path_);
    std::vector<RankedPlayer> rows{row("a", "Zed", 1)};
    store.savePlayers(rows);
    store.foldNow();  // "Zed" is in the table for a
    const std::int64_t a = rows[0].id;

    for (bool fold : {false, true}) {
        SCOPED_TRACE(fold ? "after the fold" : "before the fold");
        std::vector<RankedPlayer> rename{row("a", fold ? "Amy" : "Ava", 2)};
        rename[0].id = a;
        store.savePlayers(rename);
        if (fold) store.foldNow();
        EXPECT_EQ(store.nickOwner("zed"), 0);
        EXPECT_EQ(store.nickOwner(fold ? "AMY" : "ava"), a);
    }
    std::vector<RankedPlayer> taker{row("b", "ZED", 3)};
    store.savePlayers(taker);
    EXPECT_EQ(store.nickOwner("Zed"), taker[0].id);
    store.foldNow();
    EXPECT_EQ(store.nickOwner("Zed"), taker[0].id);
}

TEST_F(ScoreJournalTest, AnotherStoreOnTheFileReadsTheTableAndWritesItDirectly) {
    SqliteStore server(path_);
    std::vector<RankedPlayer> rows{row("a", "Ann", 10)};
    server.savePlayers(rows);
    {
        // An operator command while the server runs: the table as last folded.
        SqliteStore other(path_);
        server.foldNow();
        EXPECT_EQ(other.findPlayer("a")->score, 10);
        std::vector<RankedPlayer> direct{row("z", "Zoe", 4)};
        other.savePlayers(direct);
        EXPECT_EQ(table().at("z").second, 4);
    }
    EXPECT_EQ(server.findPlayer("z")->score, 4);
}

TEST_F(ScoreJournalTest, RowsADeadProcessLeftAreFoldedOnOpenUpToADamagedRecord) {
    std::int64_t aId = 0;
    {
        SqliteStore store(path_);
        std::vector<RankedPlayer> rows{row("a", "Ann", 10)};
        store.savePlayers(rows);
        aId = rows[0].id;
    }  // closed in order: everything folded, no segment left
    EXPECT_TRUE(segments().empty());

    // What a killed server leaves: two segments, the second cut off inside its last record.
    auto later = row("a", "Ann", 30);
    later.id = aId;
    auto fresh = row("n", "Neo", 8);
    fresh.id = aId + 1;
    auto torn = row("t", "Tim", 9);
    torn.id = aId + 2;
    const std::string magic = "QMSCORE1";
    {
        auto first = row("a", "Ann", 20);
        first.id = aId;
        std::ofstream(path_ + "-scores.7", std::ios::binary)
            << magic << ScoreJournal::encode(first);
        const std::string cut = ScoreJournal::encode(torn);
        std::ofstream(path_ + "-scores.8", std::ios::binary)
            << magic << ScoreJournal::encode(later) << ScoreJournal::encode(fresh)
            << cut.substr(0, cut.size() - 3);
    }
    {
        // A record whose bytes were damaged is left out too.
        auto bad = row("x", "Xi", 1);
        bad.id = aId + 3;
        std::string bytes = ScoreJournal::encode(bad);
        bytes[bytes.size() - 1] ^= 0x40;
        std::ofstream(path_ + "-scores.9", std::ios::binary) << magic << bytes;
    }
    // A segment made but never written, as after a crash right after a rotation.
    std::ofstream(path_ + "-scores.10").close();

    SqliteStore store(path_);
    EXPECT_EQ(table().at("a").second, 30);
    EXPECT_EQ(table().at("n").second, 8);
    EXPECT_EQ(table().count("t"), 0u);
    EXPECT_EQ(table().count("x"), 0u);
    EXPECT_EQ(store.findPlayer("n")->id, aId + 1);
    // The leftovers are gone; new players come after the ones replayed.
    EXPECT_EQ(segments().size(), 1u);  // the one now open
    std::vector<RankedPlayer> next{row("m", "", 1)};
    store.savePlayers(next);
    EXPECT_GT(next[0].id, aId + 1);
}

}  // namespace
}  // namespace qm::server
