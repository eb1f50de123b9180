#pragma once
// The real quillmere-server, started by a test on free ports of 127.0.0.1 with its own data
// folder, and spoken to over HTTP.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qm::test {

struct Reply {
    int status = 0;  // 0 when the request failed
    std::string body;
};

// The output of one operator command.
struct CommandResult {
    int exitCode = -1;
    std::string out;
};

class ServerProcess {
  public:
    // A fresh data folder with settings for fast tests (cheap password hashing); extra is
    // merged into the settings file, e.g. R"("loginsPerEmail": 2)".
    explicit ServerProcess(const std::string& extraSettings = "");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts serve and waits (bounded) for its "listening on" line; false if it never came.
    bool start();
    // SIGTERM and wait; the exit code, or -1.
    int stop();
    // SIGKILL and wait.
    void kill();
    bool running() const { return pid_ > 0; }

    Reply get(bool account, const std::string& path) const;
    Reply post(bool account, const std::string& path, const std::string& body) const;
    // Over TLS, trusting whatever certificate the server shows.
    Reply getTls(bool account, const std::string& path) const;

    // Runs an operator command on the same data folder.
    CommandResult command(const std::vector<std::string>& args) const;

    const std::string& dataDir() const { return dataDir_; }
    int accountPort() const { return accountPort_; }
    int gamePort() const { return gamePort_; }
    std::string log() const;

    static std::string binary();

  private:
    std::string dataDir_;
    pid_t pid_ = -1;
    int accountPort_ = 0;
    int gamePort_ = 0;
};

}  // namespace qm::test
