#pragma once
#include <memory>
#include <string>

#include "server/game_service.hpp"
#include "server/server_settings.hpp"

namespace qm::server {

// The two HTTP ports in front of the service: the account API with the content folder, and the
// game API. HTTP/1.1 with keep-alive, served by one event loop per core, so a request costs no
// thread of its own and no wake-up beyond its loop's; TLS when the settings name a certificate
// and a key.
class HttpFront {
  public:
    HttpFront(GameService& service, const ServerSettings& settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds both ports (0 picks a free one); false with a reason when either cannot be had.
    bool bind(std::string& error);
    int accountPort() const;
    int gamePort() const;
    bool tls() const;
    // Serves until stop(); requests in flight are answered before it returns.
    void run();
    // From any thread, also before run().
    void stop();

  private:
    class Loops;
    std::unique_ptr<Loops> loops_;
};

}  // namespace qm::server
