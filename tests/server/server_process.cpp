/*
 * Runs the real server binary as a child process and talks to it over loopback HTTP. start() forks
 * the child and reads both ports from the line it prints, so the request methods need a successful
 * start() first. stop() and kill() end the child and set pid_ back to -1, which is what running()
 * looks at. command() runs the same binary on the same data folder as a separate child and needs
 * no running server. The feature macros have to be defined before httplib.h is included, since
 * they decide which of its classes exist.
 */
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include "server/server_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::test {

namespace fs = std::filesystem;

namespace {

// Waits for a child to end, at most `ms`; its exit code, or -1.
int waitFor(pid_t pid, int ms) {
    // A pidfd turns readable when its process ends, which gives the wait a timeout that waitpid
    // itself does not have.
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, ms);
        close(fd);
    }
    int status = 0;
    // With WNOHANG a child that still runs gives 0, not its pid, so a timeout becomes -1 and the
    // child stays unreaped.
    if (waitpid(pid, &status, WNOHANG) != pid) return -1;
    // A child ended by a signal gives 128 plus the signal number, as in a shell: SIGKILL (9) gives
    // 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string ServerProcess::binary() {
    // An unset or empty variable falls back to the path compiled in under the same name.
    const char* dir = std::getenv("QM_BINARY_DIR");
    return (fs::path(dir && *dir ? dir : QM_BINARY_DIR) / "quillmere-server").string();
}

ServerProcess::ServerProcess(const std::string& extraSettings) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qm-server-test-XXXXXX";
    dataDir_ = mkdtemp(tmpl);
    std::ofstream s(fs::path(dataDir_) / "settings.json");
    // The extra text goes in as raw JSON members, without braces or a leading comma.
    s << R"({"passwordOpsLimit": 1, "passwordMemLimit": 8192, "workerThreads": 2)"
      << (extraSettings.empty() ? "" : ", " + extraSettings) << "}\n";
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) kill();
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

bool ServerProcess::start() {
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::string bin = binary();
        // Both ports are passed as 0; the real ones are known only from the child's output.
        execl(bin.c_str(), bin.c_str(), "--data-dir", dataDir_.c_str(), "serve", "--account-port",
              "0", "--game-port", "0", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of output from a child
    // that died early.
    close(out[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Short polls let the loop look at the deadline ten times a second even when the child
        // prints nothing.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // "listening on http://HOST:PORT (...) and http://HOST:PORT (...)"
    std::vector<int> ports;
    for (std::size_t at = line.find("://"); at != std::string::npos && ports.size() < 2;
         at = line.find("://", at + 3)) {
        std::size_t colon = line.find(':', at + 3);
        if (colon == std::string::npos) break;
        ports.push_back(std::atoi(line.c_str() + colon + 1));
    }
    // rfind with position 0 tests only the start of the line.
    if (line.rfind("listening on ", 0) != 0 || ports.size() != 2 || ports[0] <= 0 ||
        ports[1] <= 0) {
        kill();
        return false;
    }
    accountPort_ = ports[0];
    gamePort_ = ports[1];
    return true;
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int code = waitFor(pid_, 20000);
    // The code stays -1 after a forced kill, so a test can tell it from an exit within the 20
    // seconds.
    if (code < 0) {
        ::kill(pid_, SIGKILL);
        waitFor(pid_, 5000);
    }
    pid_ = -1;
    return code;
}

void ServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitFor(pid_, 10000);
    pid_ = -1;
}

Reply ServerProcess::get(bool account, const std::string& path) const {
    httplib::Client c("127.0.0.1", account ? accountPort_ : gamePort_);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    auto r = c.Get(path.c_str());
    // A request that got no answer becomes a default Reply, with status 0.
    if (!r) return {};
    return {r->status, r->body};
}

Reply ServerProcess::getTls(bool account, const std::string& path) const {
    httplib::SSLClient c("127.0.0.1", account ? accountPort_ : gamePort_);
    c.enable_server_certificate_verification(false);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    auto r = c.Get(path.c_str());
    if (!r) return {};
    return {r->status, r->body};
}

Reply ServerProcess::post(bool account, const std::string& path, const std::string& body) const {
    httplib::Client c("127.0.0.1", account ? accountPort_ : gamePort_);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    auto r = c.Post(path.c_str(), body, "application/json");
    if (!r) return {};
    return {r->status, r->body};
}

CommandResult ServerProcess::command(const std::vector<std::string>& args) const {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> all = {binary(), "--data-dir", dataDir_};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer into `all`, which must therefore be complete before this loop and
        // live until execv.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    CommandResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    // Waiting comes after reading to the end, because a child with more output than the pipe holds
    // would block until someone reads it.
    r.exitCode = waitFor(pid, 30000);
    return r;
}

std::string ServerProcess::log() const {
    std::ifstream in(fs::path(dataDir_) / "server.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace qm::test
