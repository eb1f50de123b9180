#include "server/server_log.hpp"

#include <chrono>
#include <ctime>

namespace qm::server {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_quiet = false;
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
    // Access lines go to the file only. Every line is handed to the system at once (one
    // write each): a line still in our buffer would be lost if the server were killed, and
    // an operator looking into a dead server needs its last requests most.
    if (!g_quiet && (!access || !g_file))
        std::fprintf(stderr, "%s %s %s\n", stamp, level, line.c_str());
    if (g_file) {
        std::fprintf(g_file, "%s %s %s\n", stamp, level, line.c_str());
        std::fflush(g_file);
    }
}

}  // namespace qm::server
