#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/store.hpp"

namespace qm::server {

// An append-only log of the players' rows as they are saved, in numbered segments beside the
// store file. A group of saves costs one write of its rows' bytes, where the players table
// would rewrite a page of its own for every player; the store folds the log into the table
// in the background and drops each segment once folded. A segment left over when the process
// died is folded the next time the store opens. The bytes reach the page cache before the
// save is answered, so an answered save survives the death of the process, as a committed
// transaction of the table does.
//
// One process at a time writes the log: it holds a lock file for as long as it has the
// journal open. Not thread-safe; the store guards it.
class ScoreJournal {
  public:
    // prefix: the path the files are named after ("<prefix>.<n>", "<prefix>.lock").
    explicit ScoreJournal(std::string prefix);
    ~ScoreJournal();
    ScoreJournal(const ScoreJournal&) = delete;
    ScoreJournal& operator=(const ScoreJournal&) = delete;

    // Takes the lock; false when another process (or another store of this one) holds it.
    // Throws when the lock file cannot be made at all.
    bool claim();

    // Every row of the segments left over, oldest first. A damaged or torn record ends its
    // segment (a write cut short by a full disk or a power cut): what follows is skipped and
    // told to warn with the file and the offset.
    void replay(const std::function<void(const RankedPlayer&)>& row,
                const std::function<void(const std::string&)>& warn) const;
    // Closes the open segment, if any, and removes every segment: once all their rows are
    // folded (after replay, or when the store closes).
    void dropAll();

    // Opens a new segment for appending, numbered after every one on disk.
    void start();
    // Appends the rows in one write; every row is written or, on a failure, none is (the
    // segment is cut back) and it throws.
    void append(const std::vector<RankedPlayer>& rows);
    // Starts a new segment and returns the number of the one closed, which holds every row
    // appended so far.
    std::uint64_t rotate();
    // Removes a closed segment, once its rows are folded.
    void drop(std::uint64_t segment);

    std::uint64_t segment() const { return segment_; }
    std::string pathOf(std::uint64_t segment) const;

    // One row's bytes as stored (length, check, fields), for tests that damage a segment.
    static std::string encode(const RankedPlayer& row);

  private:
    std::vector<std::uint64_t> leftovers() const;
    void openSegment(std::uint64_t n);

    std::string prefix_;
    int lockFd_ = -1;
    int fd_ = -1;
    std::uint64_t segment_ = 0;
    std::uint64_t size_ = 0;  // of the open segment
    std::string buffer_;
};

}  // namespace qm::server
