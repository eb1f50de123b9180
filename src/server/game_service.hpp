#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/records/remote_data.hpp"
#include "server/credentials.hpp"
#include "server/rankings.hpp"
#include "server/rate_limiter.hpp"
#include "server/server_settings.hpp"
#include "server/store.hpp"

namespace qm::server {

struct HttpRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string peer;  // the client's address
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// Which port a request came in on.
enum class Api { Account, Game };

}  // namespace qm::server

namespace boost::asio {
class thread_pool;
}

namespace qm::server {

// Every endpoint of the game server, independent of the HTTP library: a request in, an answer
// out. Safe to call from many threads at once.
class GameService {
  public:
    // How an answer comes back: make builds it, on the thread that calls it. respond may be
    // called before handle returns (most requests), or later from another thread (a score
    // save once its group is committed; password checks and writes to the store, which run
    // on threads of their own so they never hold up the quick requests).
    using Respond = std::function<void(std::function<HttpReply()> make)>;

    // Microseconds since 1970, UTC.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t systemClock();

    GameService(Store& store, const ServerSettings& settings, Clock clock = systemClock);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Builds the ranking index from the store.
    void start();
    void handle(Api api, HttpRequest request, Respond respond);
    // The same, waiting for the answer.
    HttpReply handle(Api api, const HttpRequest& request);
    // The path as the access log shows it: identifiers in the path left out.
    static std::string loggedPath(const std::string& path);

    Rankings& rankings() { return rankings_; }

    // "dd.MM.yyyy HH:mm:ss" in UTC, as the start record carries it.
    static std::string serverTime(std::int64_t micros);
    // Trimmed and lower-cased; empty when it is not a usable address.
    static std::string normalEmail(const std::string& email);

  private:
    struct Published {
        std::int64_t counter = -1;
        std::map<std::string, std::int64_t> config;
        std::map<std::string, int> versions;
        std::map<std::string, std::shared_ptr<const std::string>> files;
        std::string houseAds;  // the game API's answer, as published
    };

    std::shared_ptr<const Published> published();
    RemoteData startRecord();
    // The answer to a registration or a login: the start record with the account's own record.
    HttpReply accountAnswer(int resultCode, const Account& a, const std::string& password,
                            const std::string& access, const std::string& refresh);
    // The account of an e-mail (already normalised) whose password matches, or nothing.
    std::optional<Account> checkedAccount(const std::string& email, const std::string& password);

    HttpReply startCall();
    HttpReply contentFile(const std::string& name);
    HttpReply remoteConfig();
    HttpReply houseAds();
    HttpReply analytics(const HttpRequest& r);
    HttpReply rankingFetch(const std::string& uid);
    void scoreSave(const HttpRequest& r, Respond respond);
    // Everything but a score save, on the caller's thread.
    HttpReply route(Api api, const HttpRequest& request);
    // Requests that wait on a password hash or a store write.
    static bool slow(Api api, const HttpRequest& request);
    static HttpReply failed(const HttpRequest& request, std::exception_ptr error);

    HttpReply newPlayer(const HttpRequest& r);
    HttpReply login(const HttpRequest& r);
    HttpReply updateData(const HttpRequest& r);
    HttpReply inbox(const HttpRequest& r);
    HttpReply comment(const HttpRequest& r);

    HttpReply record(const RemoteData& r, int status = 200);
    HttpReply outcome(int resultCode, int status = 200);
    bool limited(RateLimiter& limiter, const std::string& what, const std::string& peer,
                 const std::string& email, int perPeer, int perEmail);
    std::int64_t nowSeconds() const { return clock_() / 1'000'000; }

    Store& store_;
    ServerSettings settings_;
    Clock clock_;
    Credentials credentials_;
    Rankings rankings_;
    RateLimiter registrations_{86400};
    RateLimiter logins_{86400};
    RateLimiter comments_{86400};
    RateLimiter scoreSaves_{60};

    std::mutex publishedMutex_;
    std::shared_ptr<const Published> published_;

    // Where the slow requests run; a few threads, since each password hash takes its own
    // large block of memory.
    std::unique_ptr<boost::asio::thread_pool> slowWork_;

    std::mutex startTextMutex_;
    std::string startText_;
    std::int64_t startTextSecond_ = -1;
    std::int64_t startTextCounter_ = -1;
};

}  // namespace qm::server
