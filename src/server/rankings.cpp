#include "server/rankings.hpp"

#include <algorithm>
#include <mutex>

#include "net/records/result_codes.hpp"

namespace qm::server {

namespace {

constexpr std::size_t kNickMaxChars = 24;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

Rankings::Rankings(Store& store, int rowsAround) : store_(store), rowsAround_(rowsAround) {}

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

RankIndex::Key Rankings::generalKey(std::uint32_t i) const {
    const Entry& e = players_[i];
    return {e.score, e.reachedAt, i};
}

RankIndex::Key Rankings::weeklyKey(std::uint32_t i) const {
    const Entry& e = players_[i];
    return {e.weekPoints, e.weekReachedAt, i};
}

void Rankings::load(std::int64_t now) {
    std::unique_lock lock(mutex_);
    players_.clear();
    byUid_.clear();
    byNick_.clear();
    general_.clear();
    weekly_.clear();
    week_ = weekOf(now);
    store_.forEachPlayer([this](const RankedPlayer& p) {
        auto i = static_cast<std::uint32_t>(players_.size());
        Entry e;
        e.uid = p.uid;
        e.nick = p.nick;
        e.level = p.level;
        e.dbId = p.id;
        e.reachedAt = p.reachedAt;
        e.week = p.week;
        e.weekReachedAt = p.weekReachedAt;
        e.score = p.score;
        e.weekPoints = p.weekPoints;
        e.weekBase = p.weekBase;
        e.savedLevel = p.savedLevel;
        players_.push_back(std::move(e));
        byUid_.emplace(players_.back().uid, i);
        if (!players_.back().nick.empty()) byNick_.emplace(lower(players_.back().nick), i);
        general_.insert(generalKey(i));
        if (players_.back().week == week_) weekly_.insert(weeklyKey(i));
    });
}

void Rankings::rollWeek(std::int64_t week) {
    week_ = week;
    weekly_.clear();
    for (std::uint32_t i = 0; i < players_.size(); ++i)
        if (players_[i].week == week_) weekly_.insert(weeklyKey(i));
}

std::string Rankings::uniqueNick(const std::string& wanted, std::uint32_t self) {
    auto freeFor = [&](const std::string& n) {
        auto it = byNick_.find(lower(n));
        return it == byNick_.end() || it->second == self;
    };
    if (freeFor(wanted)) return wanted;
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = wanted + std::to_string(n);
        if (freeFor(candidate)) return candidate;
    }
}

ResultData Rankings::save(const ScoreItem& item, std::int64_t now) {
    std::unique_lock lock(mutex_);
    if (weekOf(now) != week_) rollWeek(weekOf(now));

    auto found = byUid_.find(item.uid);
    const bool isNew = found == byUid_.end();
    const auto self = isNew ? static_cast<std::uint32_t>(players_.size()) : found->second;
    Entry next = isNew ? Entry{} : players_[self];
    next.uid = item.uid;

    // A new nickname, or the one the device holds when the server has none (a store that was
    // reset, say); taken names get a number appended.
    std::string wanted = cleanNick(item.nickn);
    if (wanted.empty() && next.nick.empty()) wanted = cleanNick(item.nick);
    if (!wanted.empty() && wanted != next.nick) next.nick = uniqueNick(wanted, self);

    if (isNew || item.score != next.score) {
        next.reachedAt = now;
        next.score = item.score;
    }
    if (next.week != week_) {
        // The score held when this week began is the base the week's points count from.
        next.weekBase = isNew ? 0 : players_[self].score;
        next.week = week_;
        next.weekPoints = -1;
    }
    auto points = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, std::int64_t{next.score} - std::int64_t{next.weekBase}));
    if (points != next.weekPoints) {
        next.weekPoints = points;
        next.weekReachedAt = now;
    }
    next.savedLevel = item.savedLevel;
    next.level = item.level;

    // Written before anything in memory changes, so a failed write leaves both as they were.
    RankedPlayer row;
    row.id = next.dbId;
    row.uid = next.uid;
    row.nick = next.nick;
    row.score = next.score;
    row.reachedAt = next.reachedAt;
    row.week = next.week;
    row.weekPoints = next.weekPoints;
    row.weekBase = next.weekBase;
    row.weekReachedAt = next.weekReachedAt;
    row.savedLevel = next.savedLevel;
    row.level = next.level;
    row.appver = item.appver;
    row.diamond = item.diamond;
    row.screen = item.screen;
    store_.savePlayer(row);
    next.dbId = row.id;

    if (isNew) {
        players_.push_back({});
        byUid_.emplace(next.uid, self);
    } else {
        general_.erase(generalKey(self));
        if (players_[self].week == week_) weekly_.erase(weeklyKey(self));
        if (players_[self].nick != next.nick && !players_[self].nick.empty())
            byNick_.erase(lower(players_[self].nick));
    }
    players_[self] = std::move(next);
    if (!players_[self].nick.empty()) byNick_[lower(players_[self].nick)] = self;
    general_.insert(generalKey(self));
    weekly_.insert(weeklyKey(self));
    return answer(self, true);
}

ResultData Rankings::fetch(const std::string& uid, std::int64_t now) {
    auto build = [&] {
        auto it = byUid_.find(uid);
        return it == byUid_.end() ? answer(0, false) : answer(it->second, true);
    };
    {
        std::shared_lock lock(mutex_);
        if (weekOf(now) == week_) return build();
    }
    std::unique_lock lock(mutex_);
    if (weekOf(now) != week_) rollWeek(weekOf(now));
    return build();
}

std::pair<std::string, std::int32_t> Rankings::nickAndScore(const std::string& uid) {
    std::shared_lock lock(mutex_);
    auto it = byUid_.find(uid);
    if (it == byUid_.end()) return {};
    return {players_[it->second].nick, players_[it->second].score};
}

std::size_t Rankings::playerCount() {
    std::shared_lock lock(mutex_);
    return players_.size();
}

ScoreResult Rankings::board(const RankIndex& index, bool weekly, std::uint32_t self,
                            bool known) const {
    ScoreResult out;
    auto row = [&](std::int32_t rank, const RankIndex::Key& k) {
        const Entry& e = players_[k.player];
        ScoreItem it;
        it.rank = rank;
        it.id = e.dbId;
        // Only the player's own row names its uid: a uid is all a score save asks for, so the
        // others stay unknown to whoever reads the board.
        if (known && k.player == self) it.uid = e.uid;
        it.nick = e.nick;
        it.score = weekly ? e.weekPoints : e.score;
        it.savedLevel = e.savedLevel;
        it.level = e.level;
        return it;
    };
    index.forRange(
        1, 10, [&](std::int32_t r, const RankIndex::Key& k) { out.top10.push_back(row(r, k)); });
    bool onBoard = known && (!weekly || players_[self].week == week_);
    if (onBoard) {
        out.rank = index.rankOf(weekly ? weeklyKey(self) : generalKey(self));
        if (out.rank > 10) {
            std::int32_t first = std::max(11, out.rank - rowsAround_);
            index.forRange(
                first, out.rank + rowsAround_ - first + 1,
                [&](std::int32_t r, const RankIndex::Key& k) { out.rest.push_back(row(r, k)); });
        }
    }
    out.httpStatus = 200;
    out.resultCode = ResultCodes::SUCCESS;
    return out;
}

ResultData Rankings::answer(std::uint32_t self, bool known) const {
    ResultData r;
    r.general = board(general_, false, self, known);
    r.weekly = board(weekly_, true, self, known);
    r.httpStatus = 200;
    r.resultCode = ResultCodes::SUCCESS;
    if (known) {
        r.nick = players_[self].nick;
        r.score = players_[self].score;
    }
    return r;
}

}  // namespace qm::server
