/*
 * Keeps rows in numbered files as records with a length and a check, and reads them back after a
 * restart. encodeInto and decode mirror each other field by field, and Fields does the bounds
 * checking on the way in. The calls build on one another: claim takes the lock, replay hands out
 * what older segments hold, dropAll removes them, and start opens the segment without which append
 * throws. From then on append and rotate work on one open descriptor, with size_ marking the end
 * of its last whole group.
 */
#include "server/score_journal.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace qm::server {

namespace {

// Every segment starts with these bytes, so a stray file of that name is not read as rows.
constexpr char kMagic[8] = {'Q', 'M', 'S', 'C', 'O', 'R', 'E', '1'};
constexpr std::size_t kMagicSize = sizeof kMagic;
// A record: payload length (4 bytes), check of the payload (8 bytes), payload.
constexpr std::size_t kRecordHead = 12;
// No row of the game comes near this (a request body is at most 64 KiB).
constexpr std::uint32_t kMaxPayload = 1u << 20;
// The check finds torn and damaged records; it guards against no one, so the key is fixed.
constexpr unsigned char kCheckKey[crypto_shorthash_KEYBYTES] = {
    'q', 'm', 's', 'c', 'o', 'r', 'e', 's', 'j', 'o', 'u', 'r', 'n', 'a', 'l', '1'};

// Puts the hash bytes together by hand, out[0] lowest, so the number does not depend on the
// machine's byte order.
std::uint64_t checkOf(const char* p, std::size_t n) {
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(p), n, kCheckKey);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | out[i];
    return v;
}

// Least significant byte first: putU(out, 300, 4) appends 2C 01 00 00. Bits above the given width
// are dropped, so the width has to fit the value.
void putU(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putText(std::string& out, const std::string& s) {
    putU(out, s.size(), 4);
    out.append(s);
}

// Reads the fields of one payload in order; false once it runs short.
class Fields {
  public:
    // Only points into the caller's bytes, which must outlive this object.
    Fields(const char* p, std::size_t n) : p_(p), end_(p + n) {}
    bool u(std::uint64_t& v, int bytes) {
        // Compares what is left instead of forming p_ + bytes, which could lie past the end. A
        // failed read moves nothing.
        if (end_ - p_ < bytes) return false;
        v = 0;
        // Without the cast a byte of 0x80 or more could be a negative char and set all the higher
        // bits of v.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p_[i]);
        p_ += bytes;
        return true;
    }
    bool i64(std::int64_t& v) {
        std::uint64_t u64 = 0;
        if (!u(u64, 8)) return false;
        v = static_cast<std::int64_t>(u64);
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint64_t u32 = 0;
        if (!u(u32, 4)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(u32));
        return true;
    }
    bool text(std::string& s) {
        std::uint64_t n = 0;
        // The stored length is held against the bytes left before it is used, so a wrong one
        // cannot make assign read past the end.
        if (!u(n, 4) || static_cast<std::uint64_t>(end_ - p_) < n) return false;
        s.assign(p_, static_cast<std::size_t>(n));
        p_ += n;
        return true;
    }
    bool done() const { return p_ == end_; }

  private:
    const char* p_;
    const char* end_;
};

// Appends, so a group of rows can share one buffer. Order and widths here are the format on disk:
// 48 bytes of numbers and six texts with 4 bytes of length each, so a row with empty texts takes
// 72 bytes and its head 12 more. A change here needs the same change in decode.
void encodeInto(std::string& out, const RankedPlayer& r) {
    const std::size_t head = out.size();
    // Length and check are known only once the payload is written, so their place is kept free and
    // filled in at the end.
    out.append(kRecordHead, '\0');
    putU(out, static_cast<std::uint64_t>(r.id), 8);
    // Negative numbers travel as their 32-bit pattern: -1 is stored as FF FF FF FF, and i32 turns
    // it back.
    putU(out, static_cast<std::uint32_t>(r.score), 4);
    putU(out, static_cast<std::uint64_t>(r.reachedAt), 8);
    putU(out, static_cast<std::uint64_t>(r.week), 8);
    putU(out, static_cast<std::uint32_t>(r.weekPoints), 4);
    putU(out, static_cast<std::uint32_t>(r.weekBase), 4);
    putU(out, static_cast<std::uint64_t>(r.weekReachedAt), 8);
    putU(out, static_cast<std::uint32_t>(r.savedLevel), 4);
    putText(out, r.uid);
    putText(out, r.nick);
    putText(out, r.level);
    putText(out, r.appver);
    putText(out, r.diamond);
    putText(out, r.screen);
    const std::size_t payload = out.size() - head - kRecordHead;
    std::string lead;
    putU(lead, payload, 4);
    putU(lead, checkOf(out.data() + head + kRecordHead, payload), 8);
    std::memcpy(out.data() + head, lead.data(), kRecordHead);
}

// The chain runs left to right and stops at the first field that falls short, so r may be half
// filled after a false. Bytes left over also make the record invalid.
bool decode(const char* p, std::size_t n, RankedPlayer& r) {
    Fields f(p, n);
    return f.i64(r.id) && f.i32(r.score) && f.i64(r.reachedAt) && f.i64(r.week) &&
           f.i32(r.weekPoints) && f.i32(r.weekBase) && f.i64(r.weekReachedAt) &&
           f.i32(r.savedLevel) && f.text(r.uid) && f.text(r.nick) && f.text(r.level) &&
           f.text(r.appver) && f.text(r.diamond) && f.text(r.screen) && f.done() && r.id > 0;
}

// Reads errno, so it must run before another system call can overwrite it.
std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error("score journal: " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

ScoreJournal::ScoreJournal(std::string prefix) : prefix_(std::move(prefix)) {}

ScoreJournal::~ScoreJournal() {
    if (fd_ >= 0) ::close(fd_);
    if (lockFd_ >= 0) ::close(lockFd_);  // lets the lock go
}

bool ScoreJournal::claim() {
    if (lockFd_ >= 0) return true;
    const std::string path = prefix_ + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) throw systemError("cannot make", path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open because the lock belongs to it. A second store in this process
    // opens the file anew and is refused just like another process.
    lockFd_ = fd;
    return true;
}

std::string ScoreJournal::pathOf(std::uint64_t segment) const {
    return prefix_ + "." + std::to_string(segment);
}

// With the prefix "a/scores" the file "scores.12" yields 12, while "scores.lock" is passed over
// for its letters.
std::vector<std::uint64_t> ScoreJournal::leftovers() const {
    namespace fs = std::filesystem;
    const fs::path prefix(prefix_);
    const std::string stem = prefix.filename().string() + ".";
    std::vector<std::uint64_t> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(prefix.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
        const std::string digits = name.substr(stem.size());
        // Eighteen digits always fit 64 bits, so stoull below cannot throw.
        if (digits.size() > 18 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        out.push_back(std::stoull(digits));
    }
    // Sorted as numbers, so 10 follows 9; replay's order and start's use of the last element
    // depend on it.
    std::sort(out.begin(), out.end());
    return out;
}

void ScoreJournal::replay(const std::function<void(const RankedPlayer&)>& row,
                          const std::function<void(const std::string&)>& warn) const {
    for (std::uint64_t n : leftovers()) {
        const std::string path = pathOf(n);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            warn("cannot read " + path + "; its rows are lost");
            continue;
        }
        if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
            // A segment made but cut off before its first bytes is merely empty.
            if (!bytes.empty()) warn(path + " is not a score journal; left out");
            continue;
        }
        std::size_t at = kMagicSize;
        while (at < bytes.size()) {
            Fields lead(bytes.data() + at, std::min<std::size_t>(kRecordHead, bytes.size() - at));
            std::uint64_t length = 0, check = 0;
            RankedPlayer r;
            // The order of the tests matters: once both reads have succeeded at least kRecordHead
            // bytes are there, so the subtraction cannot wrap around.
            const bool whole = lead.u(length, 4) && lead.u(check, 8) && length <= kMaxPayload &&
                               bytes.size() - at - kRecordHead >= length;
            const char* payload = bytes.data() + at + kRecordHead;
            // A record that is not whole must not reach checkOf, which would read past the end of
            // the buffer.
            if (!whole || checkOf(payload, length) != check || !decode(payload, length, r)) {
                warn(path + ": damaged or cut-off record at byte " + std::to_string(at) + "; the " +
                     std::to_string(bytes.size() - at) + " bytes from there are left out");
                // Nothing marks where a next record begins, so after a bad length there is no
                // place to go on from.
                break;
            }
            row(r);
            at += kRecordHead + length;
        }
    }
}

void ScoreJournal::dropAll() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (std::uint64_t n : leftovers()) drop(n);
}

// The new file is complete before the old descriptor is given up. When this throws, fd_, segment_
// and size_ are unchanged and append can go on in the old segment.
void ScoreJournal::openSegment(std::uint64_t n) {
    const std::string path = pathOf(n);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) throw systemError("cannot open", path);
    if (::write(fd, kMagic, kMagicSize) != static_cast<ssize_t>(kMagicSize)) {
        auto e = systemError("cannot write", path);
        ::close(fd);
        ::unlink(path.c_str());
        throw e;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    segment_ = n;
    size_ = kMagicSize;
}

void ScoreJournal::start() {
    const auto left = leftovers();
    // With segments 3 and 7 left over the new one is 8, so no file still waiting to be folded is
    // truncated.
    openSegment(left.empty() ? 1 : left.back() + 1);
}

void ScoreJournal::append(const std::vector<RankedPlayer>& rows) {
    if (fd_ < 0) throw std::runtime_error("score journal: not started");
    buffer_.clear();
    for (const RankedPlayer& r : rows) encodeInto(buffer_, r);
    std::size_t done = 0;
    // One write may take only part of the buffer; the loop hands over the rest.
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk: cut back to the last whole group, so the rows of this one count
            // nowhere.
            auto e = systemError("cannot write", pathOf(segment_));
            // size_ has not moved yet, so it still marks the end of the previous group. O_APPEND
            // puts the next write at the shortened end without a seek.
            if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
                // The cut-off record is found and left out when the segment is read again.
            }
            throw e;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ += buffer_.size();
    // A large group leaves a large buffer behind; do not keep more than a usual one needs.
    if (buffer_.capacity() > (1u << 20)) std::string().swap(buffer_);
}

std::uint64_t ScoreJournal::rotate() {
    // Remembered first, because openSegment overwrites segment_.
    const std::uint64_t closed = segment_;
    openSegment(segment_ + 1);
    return closed;
}

void ScoreJournal::drop(std::uint64_t segment) {
    ::unlink(pathOf(segment).c_str());
}

std::string ScoreJournal::encode(const RankedPlayer& row) {
    std::string out;
    encodeInto(out, row);
    return out;
}

}  // namespace qm::server
