#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace qm::server {

// The server's log: one line per event on stderr and in the data folder's server.log.
// Never given a request body, a password or a token.
class ServerLog {
  public:
    static void open(const std::string& file);
    static void close();
    static void quiet(bool on);
    static void info(const std::string& line) { write("INFO", line); }
    static void warn(const std::string& line) { write("WARN", line); }
    static void error(const std::string& line) { write("ERROR", line); }
    static void access(const std::string& line) { write("ACCESS", line); }

  private:
    static void write(const char* level, const std::string& line);
};

}  // namespace qm::server
