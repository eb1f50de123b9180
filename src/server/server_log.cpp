#include "server/server_log.hpp"

#include <chrono>
#include <ctime>

namespace qm::server {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_quiet = false;
std::time_t g_lastFlush = 0;
}  // namespace

void ServerLog::open(const std::string& file) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = std::fopen(file.c_str(), "a");
}

void ServerLog::close() {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void ServerLog::quiet(bool on) {
    std::lock_guard lock(g_mutex);
    g_quiet = on;
}

void ServerLog::write(const char* level, const std::string& line) {
    const bool access = level[0] == 'A';
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard lock(g_mutex);
    // Access lines go to the file only; with a file they are flushed at most once a second,
    // which is what keeps logging cheap under load.
    if (!g_quiet && (!access || !g_file))
        std::fprintf(stderr, "%s %s %s\n", stamp, level, line.c_str());
    if (g_file) {
        std::fprintf(g_file, "%s %s %s\n", stamp, level, line.c_str());
        if (!access || t != g_lastFlush) {
            std::fflush(g_file);
            g_lastFlush = t;
        }
    }
}

}  // namespace qm::server
