#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/records/result_data.hpp"
#include "net/records/score_item.hpp"
#include "server/rank_index.hpp"
#include "server/store.hpp"
#include "server/text_arena.hpp"
#include "server/uid_index.hpp"

namespace qm::server {

// The all-time and weekly boards of every player, kept in memory and written through to the
// store; rebuilt from the store when the server starts. The weekly board counts the points
// gained since Monday 00:00 UTC of the current ISO week.
class Rankings {
    struct Pending;

  public:
    Rankings(Store& store, int rowsAround);
    ~Rankings();
    Rankings(const Rankings&) = delete;
    Rankings& operator=(const Rankings&) = delete;

    // Reads every player from the store; now in microseconds since 1970 (UTC).
    void load(std::int64_t now);

    // The answer to a committed save, made on the thread that asks for it; each form throws
    // what the write threw.
    class Answer {
      public:
        // The JSON text the game gets: the same bytes as writeJson(record()), written
        // straight from the boards' sketch.
        std::string text() const;
        ResultData record() const;

      private:
        friend class Rankings;
        explicit Answer(std::shared_ptr<const Pending> p) : p_(std::move(p)) {}
        std::shared_ptr<const Pending> p_;
    };
    // Applies a score save (uid, score and nickname already checked by the caller). done runs
    // on the rankings' own answering thread once the save's group is committed, or has
    // failed: it should only hand the answer on to the thread that sends it.
    void save(ScoreItem item, std::int64_t now, std::function<void(Answer)> done);
    // The same, waiting for the answer: both boards around the player.
    ResultData save(const ScoreItem& item, std::int64_t now);
    // Both boards around a player; a uid the server does not know gets the leaders only.
    ResultData fetch(const std::string& uid, std::int64_t now);

    // The nickname and score held for a uid (empty and 0 when none).
    std::pair<std::string, std::int32_t> nickAndScore(const std::string& uid);

    std::size_t playerCount();

    // Monday of the ISO week of a time, as days since 1970.
    static std::int64_t weekOf(std::int64_t nowMicros);
    // Blanks trimmed, cut to a sane length; empty when nothing is left.
    static std::string cleanNick(std::string_view nick);

  private:
    // What the boards need of a player, kept small: a million of them live in memory. The
    // rest stays in the store, which also finds a player by nickname.
    struct Entry {
        std::int64_t reachedAt = 0;
        std::int64_t weekReachedAt = 0;
        std::int32_t week = 0;
        std::int32_t score = 0;
        std::int32_t weekPoints = 0;
        std::int32_t weekBase = 0;
        std::int32_t savedLevel = 0;
        TextArena::Ref nick = 0;  // in nicks_
        bool present = false;
    };

    RankIndex::Key generalKey(std::uint32_t id) const;
    RankIndex::Key weeklyKey(std::uint32_t id) const;
    void rollWeek(std::int64_t week);
    std::string uniqueNick(const std::string& wanted, std::int64_t self);
    std::vector<ScoreItem> leaders(const RankIndex& index, bool weekly) const;

    // An answer as it leaves the boards' hold: places and plain rows, the nicknames as places
    // in the arena (its texts never move or change), so the hold makes no string or record
    // per row; whoever asked writes the answer from it on its own thread (toText, toAnswer).
    struct Leaders {
        std::vector<ScoreItem> general;
        std::vector<ScoreItem> weekly;
        // Their JSON lists, written once for every answer that shares them (empty: not
        // written).
        std::string generalText;
        std::string weeklyText;
    };
    struct Sketch {
        struct Row {
            std::int32_t rank = 0;
            std::uint32_t player = 0;
            std::int32_t score = 0;
            std::int32_t savedLevel = 0;
            TextArena::Ref nick = 0;
        };
        struct Board {
            std::int32_t rank = 0;  // 0: not on the board
            std::uint32_t firstRow = 0;
            std::uint32_t rowCount = 0;  // the rows around the player, in rows
        };
        std::uint32_t self = 0;
        std::int32_t score = 0;
        TextArena::Ref nick = 0;  // the player's own
        Board general;
        Board weekly;
        std::vector<Row> rows;
        const TextArena* nicks = nullptr;
        std::shared_ptr<const Leaders> leaders;
    };
    // withTexts: also their JSON lists, for answers written by toText.
    std::shared_ptr<const Leaders> leadersNow(bool withTexts) const;
    Sketch sketch(std::uint32_t self, std::shared_ptr<const Leaders> top) const;
    static ResultData toAnswer(const Sketch& s, const std::string& uid);
    static std::string toText(const Sketch& s, const std::string& uid);
    Entry& slot(std::int64_t id);
    std::uint32_t known(std::string_view uid) const;  // a present player's number, or 0

    // A score save waiting for its group to be written.
    struct Pending {
        ScoreItem item;
        std::int64_t now = 0;
        std::function<void(Answer)> done;
        Sketch answer;
        std::exception_ptr failure;
    };
    // Writes a group of saves in one store commit and one hold of the boards, in which it
    // also sketches their answers; returns the saves left for the next group.
    std::vector<Pending*> writeGroup(const std::vector<Pending*>& group);

    Store& store_;
    int rowsAround_;
    mutable std::shared_mutex mutex_;  // the boards and players_
    // Saves arriving while a group is written wait and go together in the next one, so a
    // burst of saves costs one commit and one hold of the boards, not one per save. One
    // thread writes them all: the next group starts as soon as the last is done, without
    // waiting for a caller to be scheduled to lead it.
    void writerLoop();
    std::mutex groupMutex_;
    std::condition_variable workReady_;
    std::vector<Pending*> pending_;
    bool writerIdle_ = false;
    bool stopping_ = false;
    // Committed saves are handed on to their callers by a thread of their own: waking the
    // connections' loops costs the writer nothing, and it goes straight on with the next group.
    void answerLoop();
    std::mutex answerMutex_;
    std::condition_variable answersReady_;
    std::vector<Pending*> answered_;
    std::atomic<bool> answererIdle_{false};
    bool answersStopping_ = false;
    std::vector<Entry> players_;  // by the store's record number
    TextArena nicks_;
    UidIndex uids_;  // uid -> record number, so no save or fetch reads the store first
    std::size_t count_ = 0;
    RankIndex general_;
    RankIndex weekly_;
    std::int64_t week_ = 0;
    std::thread answerer_;  // last: these start once everything above is made
    std::thread writer_;
};

}  // namespace qm::server
