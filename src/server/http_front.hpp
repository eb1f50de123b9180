#pragma once
#include <memory>
#include <string>

#include "server/game_service.hpp"
#include "server/server_settings.hpp"

namespace httplib {
class Server;
}

namespace qm::server {

// The two HTTP ports in front of the service: the account API with the content folder, and the
// game API. HTTP/1.1 with keep-alive; TLS when the settings name a certificate and a key.
class HttpFront {
  public:
    HttpFront(GameService& service, const ServerSettings& settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds both ports (0 picks a free one); false with a reason when either cannot be had.
    bool bind(std::string& error);
    int accountPort() const { return accountPort_; }
    int gamePort() const { return gamePort_; }
    bool tls() const { return tls_; }
    // Serves until stop(); requests in flight are answered before it returns.
    void run();
    void stop();

  private:
    std::unique_ptr<httplib::Server> make(Api api, std::string& error);

    GameService& service_;
    ServerSettings settings_;
    std::unique_ptr<httplib::Server> account_;
    std::unique_ptr<httplib::Server> game_;
    int accountPort_ = 0;
    int gamePort_ = 0;
    bool tls_ = false;
};

}  // namespace qm::server
