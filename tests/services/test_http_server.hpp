#pragma once
// The Debian build of cpp-httplib is compiled with these; the header must see the same layout.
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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace qm::test {

// An HTTP server on 127.0.0.1 with a free port that serves one settable document.
class DocumentServer {
  public:
    DocumentServer() {
        server_.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            std::lock_guard lock(m_);
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        // One request per connection, so stopping never waits on an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored until the accept loop runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~DocumentServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void serve(std::string body, int status = 200) {
        std::lock_guard lock(m_);
        body_ = std::move(body);
        status_ = status;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config.json"; }
    int hits() const { return hits_; }
    bool running() const { return port_ > 0 && server_.is_running(); }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::string body_ = "{}";
    int status_ = 200;
    std::atomic<int> hits_{0};
};

// An address where nothing listens: a port that was free a moment ago.
inline std::string unreachableUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 9;  // discard: closed on any test machine, should the probe fail
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/config.json";
}

}  // namespace qm::test
