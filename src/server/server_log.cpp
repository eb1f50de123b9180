#include "server/server_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace qm::server {

namespace {
std::mutex g_mutex;  // opening and closing, and stderr
std::atomic<int> g_file{-1};
bool g_quiet = false;

// The time stamp of the current second, formatted once per second and thread.
const std::string& stamp() {
    thread_local std::time_t second = -1;
    thread_local std::string text;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != second) {
        std::tm tm{};
        gmtime_r(&now, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
        text = buf;
        second = now;
    }
    return text;
}
}  // namespace

void ServerLog::open(const std::string& file) {
    std::lock_guard lock(g_mutex);
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    int old = g_file.exchange(fd);
    if (old >= 0) ::close(old);
}

void ServerLog::close() {
    std::lock_guard lock(g_mutex);
    int old = g_file.exchange(-1);
    if (old >= 0) ::close(old);
}

void ServerLog::quiet(bool on) {
    std::lock_guard lock(g_mutex);
    g_quiet = on;
}

void ServerLog::write(const char* level, const std::string& line) {
    const bool access = level[0] == 'A';
    std::string text;
    text.reserve(line.size() + 40);
    text.append(stamp()).append(" ").append(level).append(" ").append(line).append("\n");
    const int fd = g_file.load(std::memory_order_acquire);
    // Every line is handed to the system at once, in one write: a line still in our buffer
    // would be lost if the server were killed, and an operator looking into a dead server
    // needs its last requests most. Appends of one write each never mix their lines, so the
    // event loops write theirs side by side without a lock.
    if (fd >= 0) {
        for (std::size_t done = 0; done < text.size();) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // a full disk costs log lines, never the server
            done += static_cast<std::size_t>(n);
        }
    }
    // Access lines go to the file only.
    if (!access || fd < 0) {
        std::lock_guard lock(g_mutex);
        if (!g_quiet) std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

}  // namespace qm::server
