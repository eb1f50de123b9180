#pragma once
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qm::test {

// A server on a free port that answers every GET with what the test says, for the answers the
// real server never gives. It remembers the paths it was asked for.
class OddServer {
  public:
    OddServer() {
        // One request per connection, so stopping never waits for an idle keep-alive.
        http_.set_keep_alive_max_count(1);
        port_ = http_.bind_to_any_port("127.0.0.1");
        http_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(req.path);
            }
            auto it = routes.find(req.path);
            if (it == routes.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "application/json");
        });
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~OddServer() {
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::vector<std::string> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // path -> (status, body); set before the game asks.
    std::map<std::string, std::pair<int, std::string>> routes;

  private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};

}  // namespace qm::test
