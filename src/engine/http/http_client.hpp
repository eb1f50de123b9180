#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/http/http_response.hpp"

namespace qm {

// Asynchronous HTTP on the main thread. Requests run inside libcurl's multi interface; the game
// loop calls poll() once per frame and every completion runs there, in the order the answers
// arrived. No callback ever runs inside get(), post() or cancel(), and none after the client is
// destroyed. Request and response bodies never reach the log.
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // An answer body larger than this fails the request ("too large") instead of being held in
    // memory whole.
    static constexpr std::size_t kDefaultMaxResponseBytes = 32u * 1024u * 1024u;

    // Only http and https addresses are fetched. The timeout covers the whole request, connect
    // included; it is kept between 1 ms and one hour.
    HttpRequestId get(const std::string& url, double timeoutSeconds, HttpCallback callback,
                      std::size_t maxResponseBytes = kDefaultMaxResponseBytes);

    // Sends utf8Body as the whole body with one extra header (for example "Content-Type",
    // "application/json"). An empty headerName sends no extra header; a name or value holding a
    // line break fails the request instead of sending it.
    HttpRequestId post(const std::string& url, const std::string& utf8Body,
                       const std::string& headerName, const std::string& headerValue,
                       double timeoutSeconds, HttpCallback callback,
                       std::size_t maxResponseBytes = kDefaultMaxResponseBytes);

    // Moves every transfer along without blocking and runs the callbacks of the finished ones.
    // A callback may start or cancel requests; what it starts completes in a later poll.
    void poll();

    // Requests started and not yet handed to their callback (cancelled ones excluded).
    std::size_t inFlight() const;

    // Blocks until a socket is ready, a transfer's own timer is due, or maxMillis pass, whichever
    // comes first; returns at once when nothing is in flight. Call poll() afterwards.
    void waitForActivity(int maxMillis);

    // Drops the request; its callback never runs. Returns false for an unknown or finished id.
    bool cancel(HttpRequestId id);
    void cancelAll();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
