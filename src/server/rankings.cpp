#include "server/rankings.hpp"

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "net/records/result_codes.hpp"
#include "net/records/wire_writer.hpp"
#include "server/background_thread.hpp"

namespace qm::server {

namespace {

constexpr std::size_t kNickMaxChars = 24;

}  // namespace

Rankings::Rankings(Store& store, int rowsAround)
    : store_(store),
      rowsAround_(rowsAround),
      answerer_([this] { answerLoop(); }),
      writer_([this] { writerLoop(); }) {}

Rankings::~Rankings() {
    // The writer answers every save still waiting, then the answerer hands on the last.
    {
        std::lock_guard group(groupMutex_);
        stopping_ = true;
    }
    workReady_.notify_one();
    writer_.join();
    {
        std::lock_guard lock(answerMutex_);
        answersStopping_ = true;
    }
    answersReady_.notify_one();
    answerer_.join();
}

std::int64_t Rankings::weekOf(std::int64_t nowMicros) {
    std::int64_t secs = nowMicros / 1'000'000;
    std::int64_t days = secs / 86400 - (secs % 86400 < 0 ? 1 : 0);
    // 1 January 1970 was a Thursday, three days after a Monday.
    std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
    return days - sinceMonday;
}

std::string Rankings::cleanNick(std::string_view nick) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < nick.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(nick[i]);
        if (c < 0x20 || c == 0x7f) c = ' ';
        bool starts = (c & 0xC0) != 0x80;
        if (starts && chars == kNickMaxChars) break;
        if (starts) ++chars;
        out.push_back(static_cast<char>(c));
    }
    auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

RankIndex::Key Rankings::generalKey(std::uint32_t id) const {
    const Entry& e = players_[id];
    return {e.reachedAt, e.score, id, e.savedLevel, e.nick};
}

RankIndex::Key Rankings::weeklyKey(std::uint32_t id) const {
    const Entry& e = players_[id];
    return {e.weekReachedAt, e.weekPoints, id, e.savedLevel, e.nick};
}

Rankings::Entry& Rankings::slot(std::int64_t id) {
    if (id <= 0 || id > static_cast<std::int64_t>(UINT32_MAX))
        throw std::runtime_error("player record number out of range");
    if (players_.size() <= static_cast<std::size_t>(id))
        players_.resize(std::max<std::size_t>(static_cast<std::size_t>(id) + 1,
                                              players_.size() + players_.size() / 2));
    return players_[static_cast<std::size_t>(id)];
}

std::uint32_t Rankings::known(std::string_view uid) const {
    const std::uint32_t id = uids_.find(uid);
    return id < players_.size() && players_[id].present ? id : 0;
}

void Rankings::load(std::int64_t now) {
    std::unique_lock lock(mutex_);
    players_.clear();
    nicks_.clear();
    uids_.clear();
    count_ = 0;
    general_.clear();
    weekly_.clear();
    week_ = weekOf(now);
    store_.forEachPlayer([this](const RankedPlayer& p) {
        Entry& e = slot(p.id);
        e.nick = nicks_.add(p.nick);
        e.reachedAt = p.reachedAt;
        e.week = static_cast<std::int32_t>(p.week);
        e.weekReachedAt = p.weekReachedAt;
        e.score = p.score;
        e.weekPoints = p.weekPoints;
        e.weekBase = p.weekBase;
        e.savedLevel = p.savedLevel;
        e.present = true;
        ++count_;
        const auto id = static_cast<std::uint32_t>(p.id);
        uids_.insert(p.uid, id);
        general_.insert(generalKey(id));
        if (e.week == week_) weekly_.insert(weeklyKey(id));
    });
    players_.shrink_to_fit();
}

void Rankings::rollWeek(std::int64_t week) {
    week_ = week;
    weekly_.clear();
    for (std::uint32_t i = 0; i < players_.size(); ++i)
        if (players_[i].present && players_[i].week == week_) weekly_.insert(weeklyKey(i));
}

std::string Rankings::uniqueNick(const std::string& wanted, std::int64_t self) {
    auto freeFor = [&](const std::string& n) {
        std::int64_t owner = store_.nickOwner(n);
        return owner == 0 || owner == self;
    };
    if (freeFor(wanted)) return wanted;
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = wanted + std::to_string(n);
        if (freeFor(candidate)) return candidate;
    }
}

void Rankings::save(ScoreItem item, std::int64_t now, std::function<void(Answer)> done) {
    // The writer takes every save waiting and writes them as one group; each is answered
    // only once it is committed.
    auto me = std::make_unique<Pending>();
    me->item = std::move(item);
    me->now = now;
    me->done = std::move(done);
    std::lock_guard group(groupMutex_);
    pending_.push_back(me.release());
    if (writerIdle_) workReady_.notify_one();
}

ResultData Rankings::save(const ScoreItem& item, std::int64_t now) {
    std::promise<Answer> answer;
    auto ready = answer.get_future();
    save(item, now, [&answer](Answer a) { answer.set_value(std::move(a)); });
    return ready.get().record();
}

std::string Rankings::Answer::text() const {
    if (p_->failure) std::rethrow_exception(p_->failure);
    return toText(p_->answer, p_->item.uid);
}

ResultData Rankings::Answer::record() const {
    if (p_->failure) std::rethrow_exception(p_->failure);
    return toAnswer(p_->answer, p_->item.uid);
}

void Rankings::writerLoop() {
    BackgroundThread::enter("qm-writer");
    std::unique_lock group(groupMutex_);
    for (;;) {
        writerIdle_ = true;
        workReady_.wait(group, [this] { return stopping_ || !pending_.empty(); });
        writerIdle_ = false;
        if (pending_.empty()) return;  // stopping, and every save answered
        std::vector<Pending*> batch;
        batch.swap(pending_);
        group.unlock();
        std::vector<Pending*> later;
        try {
            later = writeGroup(batch);
        } catch (...) {
            // Failed after the commit (out of memory, say): the callers get a failure to
            // answer, never a hang, and the writer goes on.
            for (Pending* p : batch) p->failure = std::current_exception();
            later.clear();
        }
        {
            std::lock_guard lock(answerMutex_);
            for (Pending* p : batch)
                if (std::find(later.begin(), later.end(), p) == later.end()) answered_.push_back(p);
        }
        if (answererIdle_.load(std::memory_order_acquire)) answersReady_.notify_one();
        group.lock();
        pending_.insert(pending_.begin(), later.begin(), later.end());
    }
}

void Rankings::answerLoop() {
    BackgroundThread::enter("qm-answers");
    std::unique_lock lock(answerMutex_);
    for (;;) {
        answererIdle_.store(true, std::memory_order_release);
        answersReady_.wait(lock, [this] { return answersStopping_ || !answered_.empty(); });
        answererIdle_.store(false, std::memory_order_release);
        if (answered_.empty()) return;  // stopping, and every answer handed on
        std::vector<Pending*> batch;
        batch.swap(answered_);
        lock.unlock();
        for (Pending* p : batch) {
            // The text is written by whoever receives the answer, not here.
            std::shared_ptr<const Pending> done(p);
            try {
                done->done(Answer(done));
            } catch (...) {
                // Handing on failed (out of memory): nothing more can reach that caller.
            }
        }
        lock.lock();
    }
}

std::vector<Rankings::Pending*> Rankings::writeGroup(const std::vector<Pending*>& group) {
    std::vector<Pending*> taken;
    std::vector<Pending*> later;
    std::vector<Entry> entries;
    std::vector<RankedPlayer> rows;
    std::vector<bool> nickChanged;
    std::int64_t newestWeek = 0;
    std::exception_ptr failure;
    try {
        // One save per uid in a group, and at most one nickname chosen: a second save of the
        // same player must start from the first one's result, and two new nicknames must not
        // both take a name the store does not hold yet. Those wait for the next group.
        std::unordered_set<std::string_view> seen;
        std::vector<Pending*> firsts;
        for (Pending* p : group) {
            if (seen.insert(p->item.uid).second)
                firsts.push_back(p);
            else
                later.push_back(p);
        }
        bool nickChosen = false;
        for (Pending* p : firsts) {
            const ScoreItem& item = p->item;
            const std::int64_t week = weekOf(p->now);
            std::int64_t id = 0;
            Entry next;
            std::string nick;
            {
                // Only this group's writer changes the players, so what is read here still
                // holds when the group is applied below. A row another process added since
                // the start is taken as new here; the store keeps its record number.
                std::shared_lock lock(mutex_);
                id = known(item.uid);
                if (id != 0) {
                    next = players_[static_cast<std::size_t>(id)];
                    nick = nicks_.view(next.nick);
                }
            }
            const bool isNew = id == 0;

            // A new nickname, or the one the device holds when the server has none (a store
            // that was reset, say); taken names get a number appended.
            std::string wanted = cleanNick(item.nickn);
            if (wanted.empty() && nick.empty()) wanted = cleanNick(item.nick);
            bool renamed = false;
            if (!wanted.empty() && wanted != nick) {
                if (nickChosen) {
                    later.push_back(p);
                    continue;
                }
                nickChosen = true;
                std::string chosen = uniqueNick(wanted, id);
                renamed = chosen != nick;
                nick = std::move(chosen);
            }

            const std::int32_t previous = next.score;
            if (isNew || item.score != next.score) {
                next.reachedAt = p->now;
                next.score = item.score;
            }
            if (next.week != week) {
                // The score held when this week began is the base the week's points count
                // from.
                next.weekBase = isNew ? 0 : previous;
                next.week = static_cast<std::int32_t>(week);
                next.weekPoints = -1;
            }
            auto points = static_cast<std::int32_t>(
                std::max<std::int64_t>(0, std::int64_t{next.score} - std::int64_t{next.weekBase}));
            if (points != next.weekPoints) {
                next.weekPoints = points;
                next.weekReachedAt = p->now;
            }
            next.savedLevel = item.savedLevel;
            next.present = true;
            newestWeek = std::max(newestWeek, week);

            RankedPlayer row;
            row.id = id;
            row.uid = item.uid;
            row.nick = std::move(nick);
            row.score = next.score;
            row.reachedAt = next.reachedAt;
            row.week = next.week;
            row.weekPoints = next.weekPoints;
            row.weekBase = next.weekBase;
            row.weekReachedAt = next.weekReachedAt;
            row.savedLevel = next.savedLevel;
            row.level = item.level;
            row.appver = item.appver;
            row.diamond = item.diamond;
            row.screen = item.screen;
            taken.push_back(p);
            entries.push_back(next);
            rows.push_back(std::move(row));
            nickChanged.push_back(renamed || isNew);
        }
        // Written before anything in memory changes, so a failed write leaves both as they
        // were.
        if (!rows.empty()) store_.savePlayers(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Every save of the group not sent on to the next one fails with the write.
        for (Pending* p : group)
            if (std::find(later.begin(), later.end(), p) == later.end()) p->failure = failure;
        return later;
    }

    std::unique_lock lock(mutex_);
    // Weeks only move forward: a save that read the clock just before Monday must not take
    // the board back to last week.
    if (newestWeek > week_) rollWeek(newestWeek);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto id = static_cast<std::uint32_t>(rows[i].id);
        Entry& e = slot(rows[i].id);
        if (!e.present) {
            ++count_;
        } else {
            general_.erase(generalKey(id));
            if (e.week == week_) weekly_.erase(weeklyKey(id));
        }
        const TextArena::Ref nick = nickChanged[i] ? nicks_.add(rows[i].nick) : e.nick;
        e = entries[i];
        e.nick = nick;
        uids_.insert(rows[i].uid, id);
        general_.insert(generalKey(id));
        if (e.week == week_) weekly_.insert(weeklyKey(id));
    }
    // Places and rows are taken here, in the one hold; each answer's text is written from its
    // sketch after the caller's wake-up, without holding anything. The leaders are the same
    // for the whole group: walked and written once.
    const std::shared_ptr<const Leaders> top = leadersNow(true);
    for (std::size_t i = 0; i < rows.size(); ++i)
        taken[i]->answer = sketch(static_cast<std::uint32_t>(rows[i].id), top);
    return later;
}

ResultData Rankings::fetch(const std::string& uid, std::int64_t now) {
    auto build = [&] {
        const std::uint32_t id = known(uid);
        return sketch(id, leadersNow(false));
    };
    Sketch s;
    {
        std::shared_lock lock(mutex_);
        if (weekOf(now) <= week_) s = build();
    }
    if (!s.leaders) {
        std::unique_lock lock(mutex_);
        if (weekOf(now) > week_) rollWeek(weekOf(now));
        s = build();
    }
    return toAnswer(s, s.self != 0 ? uid : std::string());
}

std::pair<std::string, std::int32_t> Rankings::nickAndScore(const std::string& uid) {
    std::shared_lock lock(mutex_);
    const std::uint32_t id = known(uid);
    if (id == 0) return {};
    const Entry& e = players_[id];
    return {std::string(nicks_.view(e.nick)), e.score};
}

std::size_t Rankings::playerCount() {
    std::shared_lock lock(mutex_);
    return count_;
}

std::vector<ScoreItem> Rankings::leaders(const RankIndex& index, bool weekly) const {
    std::vector<ScoreItem> out;
    out.reserve(10);
    index.forRange(1, 10, [&](std::int32_t r, const RankIndex::Key& k) {
        const Entry& e = players_[k.player];
        ScoreItem it;
        it.rank = r;
        it.id = k.player;
        it.nick = nicks_.view(e.nick);
        it.score = weekly ? e.weekPoints : e.score;
        it.savedLevel = e.savedLevel;
        out.push_back(std::move(it));
    });
    return out;
}

std::shared_ptr<const Rankings::Leaders> Rankings::leadersNow(bool withTexts) const {
    auto top = std::make_shared<Leaders>();
    top->general = leaders(general_, false);
    top->weekly = leaders(weekly_, true);
    if (withTexts) {
        top->generalText = writeJson(top->general);
        top->weeklyText = writeJson(top->weekly);
    }
    return top;
}

Rankings::Sketch Rankings::sketch(std::uint32_t self, std::shared_ptr<const Leaders> top) const {
    // Everything a row shows is carried by its key on the board, so the rows around a player
    // are copied from one stretch of memory; the nicknames are read when the answer is
    // written.
    Sketch s;
    s.self = self;
    s.leaders = std::move(top);
    s.nicks = &nicks_;
    if (self == 0) return s;
    const Entry& e = players_[self];
    s.nick = e.nick;
    s.score = e.score;
    s.rows.reserve(2 * static_cast<std::size_t>(2 * std::max(rowsAround_, 0) + 1));
    for (const bool weekly : {false, true}) {
        if (weekly && e.week != week_) continue;
        const RankIndex& index = weekly ? weekly_ : general_;
        Sketch::Board& board = weekly ? s.weekly : s.general;
        board.rank = index.rankOf(weekly ? weeklyKey(self) : generalKey(self));
        if (board.rank <= 10) continue;
        board.firstRow = static_cast<std::uint32_t>(s.rows.size());
        const std::int32_t first = std::max(11, board.rank - rowsAround_);
        index.forRange(first, board.rank + rowsAround_ - first + 1,
                       [&](std::int32_t r, const RankIndex::Key& k) {
                           s.rows.push_back({r, k.player, k.score, k.savedLevel, k.nick});
                       });
        board.rowCount = static_cast<std::uint32_t>(s.rows.size()) - board.firstRow;
    }
    return s;
}

ResultData Rankings::toAnswer(const Sketch& s, const std::string& uid) {
    // Only the player's own row names its uid: a uid is all a score save asks for, so the
    // others stay unknown to whoever reads the board.
    auto board = [&](const std::vector<ScoreItem>& top, const Sketch::Board& b) {
        ScoreResult out;
        out.top10 = top;
        for (ScoreItem& it : out.top10)
            if (s.self != 0 && it.id == s.self) it.uid = uid;
        out.rank = b.rank;
        out.rest.reserve(b.rowCount);
        for (std::uint32_t i = b.firstRow; i < b.firstRow + b.rowCount; ++i) {
            const Sketch::Row& row = s.rows[i];
            ScoreItem& it = out.rest.emplace_back();
            it.rank = row.rank;
            it.id = row.player;
            if (row.player == s.self) it.uid = uid;
            it.nick = s.nicks->view(row.nick);
            it.score = row.score;
            it.savedLevel = row.savedLevel;
        }
        out.httpStatus = 200;
        out.resultCode = ResultCodes::SUCCESS;
        return out;
    };
    ResultData r;
    r.general = board(s.leaders->general, s.general);
    r.weekly = board(s.leaders->weekly, s.weekly);
    r.httpStatus = 200;
    r.resultCode = ResultCodes::SUCCESS;
    if (s.self != 0) {
        r.nick = s.nicks->view(s.nick);
        r.score = s.score;
    }
    return r;
}

namespace {

// One row of a list, with the fields a ScoreItem of the boards has set and the rest at their
// defaults, in the record's order.
void appendRow(std::string& out, std::int32_t rank, std::int64_t id, std::string_view uid,
               std::string_view nick, std::int32_t score, std::int32_t savedLevel) {
    out.append("{\"rank\":");
    wire_detail::append(out, rank);
    out.append(",\"id\":");
    wire_detail::append(out, id);
    out.append(",\"uid\":");
    wire_detail::appendEscaped(out, uid);
    out.append(",\"nick\":");
    wire_detail::appendEscaped(out, nick);
    out.append(",\"nickn\":\"\",\"score\":");
    wire_detail::append(out, score);
    out.append(",\"lastScore\":0,\"httpStatus\":0,\"resultCode\":0,\"savedLevel\":");
    wire_detail::append(out, savedLevel);
    out.append(",\"level\":\"\",\"appver\":\"\",\"diamond\":\"\",\"screen\":\"\"}");
}

}  // namespace

std::string Rankings::toText(const Sketch& s, const std::string& uid) {
    // Answers come out about as long each time: room for the longest this thread has written.
    thread_local std::size_t room = 8192;
    std::string out;
    out.reserve(room);
    auto board = [&](const std::vector<ScoreItem>& top, const std::string& topText,
                     const Sketch::Board& b) {
        out.append("{\"top10\":");
        // The shared text, unless the player is among the leaders (their row names the uid).
        const bool selfOnTop = s.self != 0 && std::any_of(top.begin(), top.end(), [&](auto& it) {
                                   return it.id == s.self;
                               });
        if (!selfOnTop && !topText.empty()) {
            out.append(topText);
        } else {
            out.push_back('[');
            for (const ScoreItem& it : top) {
                if (&it != &top.front()) out.push_back(',');
                appendRow(out, it.rank, it.id, it.id == s.self ? std::string_view(uid) : "",
                          it.nick, it.score, it.savedLevel);
            }
            out.push_back(']');
        }
        out.append(",\"rest\":[");
        for (std::uint32_t i = b.firstRow; i < b.firstRow + b.rowCount; ++i) {
            const Sketch::Row& row = s.rows[i];
            if (i != b.firstRow) out.push_back(',');
            appendRow(out, row.rank, row.player,
                      row.player == s.self ? std::string_view(uid) : std::string_view(),
                      s.nicks->view(row.nick), row.score, row.savedLevel);
        }
        out.append("],\"rank\":");
        wire_detail::append(out, b.rank);
        out.append(",\"httpStatus\":200,\"resultCode\":");
        wire_detail::append(out, ResultCodes::SUCCESS);
        out.append(",\"iosres\":false}");
    };
    out.append("{\"weekly\":");
    board(s.leaders->weekly, s.leaders->weeklyText, s.weekly);
    out.append(",\"general\":");
    board(s.leaders->general, s.leaders->generalText, s.general);
    out.append(",\"httpStatus\":200,\"resultCode\":");
    wire_detail::append(out, ResultCodes::SUCCESS);
    out.append(",\"nick\":");
    wire_detail::appendEscaped(out, s.self != 0 ? s.nicks->view(s.nick) : std::string_view());
    out.append(",\"score\":");
    wire_detail::append(out, s.self != 0 ? s.score : 0);
    out.push_back('}');
    room = std::max(room, std::min<std::size_t>(out.size(), 64 * 1024));
    return out;
}

}  // namespace qm::server
