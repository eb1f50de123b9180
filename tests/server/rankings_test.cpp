// The ranking boards in the process, on a real SQLite store, with a clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "engine/json/json_record.hpp"
#include "server/rankings.hpp"
#include "server/sqlite_store.hpp"

namespace qm::server {
namespace {

namespace fs = std::filesystem;

// Microseconds of a UTC date and time.
std::int64_t at(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm)) * 1'000'000;
}

class RankingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qm-rankings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        store_ = std::make_unique<SqliteStore>((fs::path(dir_) / "s.sqlite").string());
        rankings_ = std::make_unique<Rankings>(*store_, 5);
        rankings_->load(now_);
    }
    void TearDown() override {
        rankings_.reset();
        store_.reset();
        fs::remove_all(dir_);
    }
    ResultData save(const std::string& uid, int score, const std::string& nickn = "") {
        ScoreItem s;
        s.uid = uid;
        s.score = score;
        s.nickn = nickn;
        now_ += 1000;  // every save a millisecond later
        return rankings_->save(s, now_);
    }
    std::string dir_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Rankings> rankings_;
    std::int64_t now_ = at(2026, 12, 23);  // a Wednesday
};

TEST_F(RankingsTest, EqualScoresRankWhoReachedItFirst) {
    save("a", 100);
    save("b", 100);
    save("c", 90);
    EXPECT_EQ(rankings_->fetch("a", now_).general.rank, 1);
    EXPECT_EQ(rankings_->fetch("b", now_).general.rank, 2);
    // Sending the same score again does not make it newer.
    save("a", 100);
    EXPECT_EQ(rankings_->fetch("a", now_).general.rank, 1);
    // b reaches 110 before a does.
    save("b", 110);
    save("a", 110);
    EXPECT_EQ(rankings_->fetch("b", now_).general.rank, 1);
    ResultData r = rankings_->fetch("a", now_);
    EXPECT_EQ(r.general.rank, 2);
    ASSERT_EQ(r.general.top10.size(), 3u);
    EXPECT_EQ(r.general.top10[0].rank, 1);
    EXPECT_EQ(r.general.top10[0].score, 110);
    EXPECT_EQ(r.general.top10[2].score, 90);
}

TEST_F(RankingsTest, WeeklyBoardCountsPointsSinceMondayUtc) {
    save("old", 500);
    save("steady", 300);
    EXPECT_EQ(rankings_->fetch("old", now_).weekly.rank, 1);

    // Sunday 23:59:59 is still the same week; Monday 00:00 starts a new one.
    now_ = at(2026, 12, 27, 23, 59, 59);
    EXPECT_EQ(rankings_->fetch("old", now_).weekly.rank, 1);
    now_ = at(2026, 12, 28, 0, 0, 0);
    ResultData fresh = rankings_->fetch("old", now_);
    EXPECT_TRUE(fresh.weekly.top10.empty());
    EXPECT_EQ(fresh.weekly.rank, 0);
    EXPECT_EQ(fresh.general.rank, 1);

    save("old", 520);      // 20 points this week
    save("newcomer", 80);  // a new player's points all count
    ResultData r = rankings_->fetch("old", now_);
    EXPECT_EQ(r.general.rank, 1);
    EXPECT_EQ(r.weekly.rank, 2);
    ASSERT_EQ(r.weekly.top10.size(), 2u);
    EXPECT_EQ(r.weekly.top10[0].score, 80);
    EXPECT_EQ(r.weekly.top10[1].score, 20);
    // Who did not play this week is not on the weekly board.
    EXPECT_EQ(rankings_->fetch("steady", now_).weekly.rank, 0);

    // The week survives a restart.
    Rankings rebuilt(*store_, 5);
    rebuilt.load(now_);
    EXPECT_EQ(toJsonText(rebuilt.fetch("old", now_)), toJsonText(r));
}

TEST_F(RankingsTest, ASaveStampedJustBeforeMondayDoesNotTakeTheWeekBack) {
    now_ = at(2026, 12, 28, 0, 0, 1);
    save("monday", 10);
    ScoreItem late;
    late.uid = "late";
    late.score = 5;
    rankings_->save(late, at(2026, 12, 27, 23, 59, 59));
    ResultData r = rankings_->fetch("monday", at(2026, 12, 28, 0, 0, 2));
    EXPECT_EQ(r.weekly.rank, 1);
    ASSERT_EQ(r.weekly.top10.size(), 1u);
    EXPECT_EQ(r.weekly.top10[0].score, 10);
    EXPECT_EQ(r.general.top10.size(), 2u);
}

TEST_F(RankingsTest, RestHoldsTheRowsAroundThePlayerBelowTheTopTen) {
    // Nicknames of differing lengths, so each row's name has to come from its own bytes.
    auto nickOf = [](int rank) { return std::string(1 + rank % 7, 'a' + rank % 26); };
    for (int i = 1; i <= 30; ++i) save("p" + std::to_string(i), 1000 - i, nickOf(i));  // p1 leads
    struct Case {
        const char* uid;
        int rank;
        int firstRest, lastRest;  // 0, 0: no rest
    };
    for (const Case& c : {Case{"p20", 20, 15, 25}, Case{"p3", 3, 0, 0}, Case{"p12", 12, 11, 17},
                          Case{"p30", 30, 25, 30}}) {
        SCOPED_TRACE(c.uid);
        ResultData r = rankings_->fetch(c.uid, now_);
        EXPECT_EQ(r.general.rank, c.rank);
        EXPECT_EQ(r.general.top10.size(), 10u);
        if (c.firstRest == 0) {
            EXPECT_TRUE(r.general.rest.empty());
            continue;
        }
        ASSERT_EQ(r.general.rest.size(), static_cast<std::size_t>(c.lastRest - c.firstRest + 1));
        EXPECT_EQ(r.general.rest.front().rank, c.firstRest);
        EXPECT_EQ(r.general.rest.back().rank, c.lastRest);
        for (const auto& row : r.general.rest) {
            // Only the player's own row names its uid.
            EXPECT_EQ(row.uid.empty(), row.rank != c.rank) << row.rank;
            EXPECT_EQ(row.score, 1000 - row.rank);
            EXPECT_EQ(row.nick, nickOf(row.rank));
        }
        EXPECT_EQ(toJsonText(r.weekly), toJsonText(r.general));  // all of them played this week
        EXPECT_EQ(r.nick, nickOf(c.rank));
    }
    // A save's own answer is the one a fetch gives just after it.
    ResultData saved = save("p20", 980);
    EXPECT_EQ(toJsonText(saved), toJsonText(rankings_->fetch("p20", now_)));
    EXPECT_EQ(saved.general.rest.size(), 11u);
    for (const auto& row : rankings_->fetch("stranger", now_).general.top10)
        EXPECT_TRUE(row.uid.empty());
}

TEST_F(RankingsTest, AnAnswersTextIsTheJsonOfItsRecord) {
    // Nicknames that need escaping, a uid that does too, players on the top ten and below it,
    // one whose weekly board is empty (saved last week) and one the server sees first.
    now_ = at(2026, 12, 16);
    save("lastweek", 5, "Old \"timer\"");
    now_ = at(2026, 12, 23);
    for (int i = 1; i <= 25; ++i)
        save("p" + std::to_string(i), 100 * i, i % 4 == 0 ? "Ünï\\cø∂e" + std::to_string(i) : "");
    struct Case {
        const char* uid;
        int score;
        const char* nickn;
    };
    for (const Case& c :
         {Case{"p25", 2600, ""}, Case{"p3", 301, "Tab\tname"}, Case{"lastweek", 5, ""},
          Case{"new\"uid\\", 0, ""}, Case{"p12", 1250, "Zoë"}}) {
        SCOPED_TRACE(c.uid);
        ScoreItem item;
        item.uid = c.uid;
        item.score = c.score;
        item.nickn = c.nickn;
        std::promise<Rankings::Answer> promised;
        auto answer = promised.get_future();
        now_ += 1000;
        rankings_->save(item, now_, [&](Rankings::Answer a) { promised.set_value(std::move(a)); });
        const Rankings::Answer a = answer.get();
        EXPECT_EQ(a.text(), toJsonText(a.record()));
    }
}

TEST_F(RankingsTest, NicknamesStayUnique) {
    EXPECT_EQ(save("a", 1, "Bob").nick, "Bob");
    EXPECT_EQ(save("b", 1, "bob").nick, "bob2");
    EXPECT_EQ(save("c", 1, "  BOB \t").nick, "BOB3");
    // The holder may keep or re-case its own; a blank choice keeps the held one.
    EXPECT_EQ(save("a", 2, "BOB").nick, "BOB");
    EXPECT_EQ(save("a", 3, "   ").nick, "BOB");
    EXPECT_EQ(save("a", 4).nick, "BOB");
    // A freed name can be taken again.
    EXPECT_EQ(save("a", 5, "Alice").nick, "Alice");
    EXPECT_EQ(save("d", 1, "bob").nick, "bob");
    // A very long name is cut at 24 characters, counting letters, not bytes.
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += "ş";
    std::string cut;
    for (int i = 0; i < 24; ++i) cut += "ş";
    EXPECT_EQ(save("e", 1, longName).nick, cut);
}

TEST_F(RankingsTest, DeviceNicknameIsAdoptedWhenTheServerHasNone) {
    ScoreItem s;
    s.uid = "returning";
    s.nick = "Kept";
    s.score = 7;
    EXPECT_EQ(rankings_->save(s, now_).nick, "Kept");
    s.nick = "Other";
    EXPECT_EQ(rankings_->save(s, now_).nick, "Kept");
}

// After a restart the boards find every player by uid again: a save lands on the player's
// stored row (no second row, the nickname and the week's base kept), and a renamed player's
// old nickname is free for someone else.
TEST_F(RankingsTest, SavesAfterARestartLandOnTheStoredRows) {
    save("a", 100, "Ann");
    save("b", 200, "Ben");
    save("c", 300);
    now_ += 1'000'000;
    rankings_ = std::make_unique<Rankings>(*store_, 5);
    rankings_->load(now_);
    ResultData r = save("b", 350);
    EXPECT_EQ(r.nick, "Ben");
    EXPECT_EQ(r.general.rank, 1);
    EXPECT_EQ(r.weekly.top10.at(0).score, 350);
    EXPECT_EQ(save("a", 150, "Ada").nick, "Ada");
    EXPECT_EQ(save("d", 10, "ann").nick, "ann");
    EXPECT_EQ(save("e", 10, "ada").nick, "ada2");
    EXPECT_EQ(rankings_->playerCount(), 5u);
    EXPECT_EQ(store_->stats().players, 5);
    auto b = store_->findPlayer("b");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->score, 350);
    EXPECT_EQ(b->nick, "Ben");
    EXPECT_EQ(rankings_->fetch("c", now_).general.rank, 2);
    EXPECT_EQ(rankings_->fetch("unknown", now_).general.rank, 0);
}

TEST(RankingsWeekTest, WeekStartsOnMondayUtc) {
    struct Case {
        std::int64_t when;
        std::int64_t monday;
    };
    const std::int64_t day = 86400LL * 1'000'000;
    for (const Case& c :
         {Case{at(2026, 12, 23), at(2026, 12, 21, 0)},
          Case{at(2026, 12, 21, 0), at(2026, 12, 21, 0)},
          Case{at(2026, 12, 20, 23, 59, 59), at(2026, 12, 14, 0)},
          Case{at(2027, 1, 1), at(2026, 12, 28, 0)}, Case{at(1970, 1, 1), at(1969, 12, 29, 0)}}) {
        EXPECT_EQ(Rankings::weekOf(c.when), c.monday / day) << c.when;
    }
}

}  // namespace
}  // namespace qm::server

namespace qm::server {
namespace {

// Saves arriving together are written as one group: every save still lands, in its own order
// for one player, and two players asking for the same new nickname at once get different ones.
TEST_F(RankingsTest, ConcurrentSavesAllLandAndNicknamesStayUnique) {
    constexpr int kThreads = 8;
    constexpr int kSavesEach = 40;
    const std::int64_t t = now_;
    std::vector<std::thread> threads;
    std::vector<std::string> nicks(kThreads);
    std::vector<int> badAnswers(kThreads, 0);
    for (int n = 0; n < kThreads; ++n) {
        threads.emplace_back([&, n] {
            for (int i = 1; i <= kSavesEach; ++i) {
                ScoreItem own;
                own.uid = "own" + std::to_string(n);
                own.score = i * 10;
                if (i == 1) own.nickn = "Twin";
                ResultData r = rankings_->save(own, t + i);
                // The answer already counts this save, and of the leaders (all nine players)
                // only the player's own row names a uid, its own, on both boards.
                if (r.score != i * 10) ++badAnswers[n];
                for (const ScoreResult* b : {&r.general, &r.weekly}) {
                    int named = 0;
                    for (const ScoreItem& row : b->top10)
                        if (!row.uid.empty()) named += row.uid == own.uid ? 1 : 100;
                    if (named != 1) ++badAnswers[n];
                }
                if (i == 1) nicks[n] = r.nick;
                ScoreItem shared;
                shared.uid = "shared";
                shared.score = n * 1000 + i;
                rankings_->save(shared, t + i);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(rankings_->playerCount(), static_cast<std::size_t>(kThreads + 1));
    for (int n = 0; n < kThreads; ++n) {
        EXPECT_EQ(badAnswers[n], 0) << "thread " << n;
        EXPECT_EQ(rankings_->nickAndScore("own" + std::to_string(n)).second, kSavesEach * 10);
    }
    std::sort(nicks.begin(), nicks.end());
    EXPECT_EQ(std::unique(nicks.begin(), nicks.end()), nicks.end()) << "a nickname was given twice";
    EXPECT_EQ(nicks.front().rfind("Twin", 0), 0u);
    // The shared player holds one of the last saves, and the store agrees with memory after a
    // rebuild.
    const auto shared = rankings_->nickAndScore("shared").second;
    EXPECT_EQ(shared % 1000, kSavesEach);
    Rankings rebuilt(*store_, 5);
    rebuilt.load(t + 100);
    EXPECT_EQ(rebuilt.nickAndScore("shared").second, shared);
    for (int n = 0; n < kThreads; ++n)
        EXPECT_EQ(rebuilt.nickAndScore("own" + std::to_string(n)).first,
                  rankings_->nickAndScore("own" + std::to_string(n)).first);
}

}  // namespace
}  // namespace qm::server
