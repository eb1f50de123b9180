#include "engine/log/log.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace qm {
namespace {

struct LogState {
    std::ofstream file;
    Log::Level stderrLevel = Log::Level::Info;
    std::vector<std::string> recent;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug:
            return "debug";
        case Log::Level::Info:
            return "info";
        case Log::Level::Warn:
            return "warn";
        case Log::Level::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Log::write(Level level, std::string_view line) {
    LogState& s = state();
    // Keep a bounded backlog so a long headless run without `log` commands cannot grow forever.
    if (s.recent.size() >= 10000) s.recent.erase(s.recent.begin(), s.recent.begin() + 5000);
    s.recent.emplace_back(line);
    if (level >= s.stderrLevel) {
        std::cerr << "[" << levelName(level) << "] " << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << "[" << levelName(level) << "] " << line << '\n';
        s.file.flush();
    }
}

void Log::debug(std::string_view line) {
    write(Level::Debug, line);
}
void Log::info(std::string_view line) {
    write(Level::Info, line);
}
void Log::warn(std::string_view line) {
    write(Level::Warn, line);
}
void Log::error(std::string_view line) {
    write(Level::Error, line);
}

bool Log::openFile(const std::string& folder) {
    LogState& s = state();
    if (s.file.is_open()) s.file.close();
    s.file.open(folder + "/quillmere.log", std::ios::app);
    return s.file.is_open();
}

void Log::closeFile() {
    state().file.close();
}

void Log::setStderrLevel(Level level) {
    state().stderrLevel = level;
}

std::vector<std::string> Log::takeLines() {
    std::vector<std::string> out;
    out.swap(state().recent);
    return out;
}

}  // namespace qm
