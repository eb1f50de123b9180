/*
 * Serves the account and game ports over HTTP/1.1, plain or with TLS, on one or more event loops
 * with a thread each. HttpFront only forwards to Loops, which binds both ports, accepts on the
 * first loop and deals the connections out to the loops in turn. A Session then goes round
 * readHeader, onHeader, readBody, onRequest and answer, with one request in hand at a time.
 * Answers made ready on other threads come back to the session's loop through Loop::deliver.
 * bind() must succeed before run() has anything to serve, and stop() lets requests in progress
 * finish.
 */
#include "server/http_front.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "net/records/result_codes.hpp"
#include "server/background_thread.hpp"
#include "server/server_log.hpp"

namespace qm::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// How long a keep-alive connection may sit idle, and how long a request may take to arrive or
// an answer to be taken.
constexpr auto kIdle = std::chrono::seconds(5);
constexpr std::uint32_t kHeaderLimit = 16 * 1024;

// The answer to a request that never reached the service.
std::string errorBody(int status) {
    // refuse() passes 400 or 413, and both carry BAD_FORMAT. Only numbers go into the text, so
    // nothing in it needs escaping.
    const int code = status == 404 ? ResultCodes::NO_SUCH_ELEMENT : ResultCodes::BAD_FORMAT;
    return "{\"httpStatus\":" + std::to_string(status) + ",\"resultCode\":" + std::to_string(code) +
           "}";
}

// Takes either case, so 'b' and 'B' both give 11. The -1 for any other character tells decodedPath
// to leave the escape as it is.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view view(beast::string_view s) {
    return {s.data(), s.size()};
}

// The path of a request target without its query, percent-decoded; "+" stays a plus.
std::string decodedPath(std::string_view target) {
    // The query is cut off before decoding, so an encoded %3F ends up as a question mark in the
    // path and does not start a query.
    target = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        // For "/a%2Fb" hi is 2 and lo is 15, so 2 * 16 + 15 = 47, a slash, and i skips both
        // digits. An escape that is cut short or not hex, such as "%4" at the end or "%zz", is
        // kept as written.
        if (target[i] == '%' && i + 2 < target.size()) {
            const int hi = hexValue(target[i + 1]), lo = hexValue(target[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(target[i]);
    }
    return out;
}

// One loop per core the server may run on (taskset counts), unless the settings say.
std::size_t loopCount(const ServerSettings& s) {
    if (s.workerThreads > 0) return static_cast<std::size_t>(s.workerThreads);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, and accept() divides by the
    // number of loops, so there must be at least one.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Lets a Loop keep plain and TLS sessions in one set, since Session is a different type for each
// stream.
class Connection {
  public:
    virtual ~Connection() = default;
    // Closes at once when no request is being answered, otherwise once its answer is out.
    virtual void drain() = 0;
};

// An event loop and the connections it serves; everything here runs on the loop's one thread.
struct Loop {
    asio::io_context io{1};
    // A loop with no connection yet must still wait for one; let go when the server stops.
    asio::executor_work_guard<asio::io_context::executor_type> open = asio::make_work_guard(io);
    // These pointers own nothing: a session adds itself when built and removes itself when
    // destroyed, and its pending handlers keep it alive in between.
    std::unordered_set<Connection*> connections;
    bool stopping = false;

    // Work handed over from other threads (the answers of score saves, which come in groups):
    // a burst wakes the loop once, not once for each answer.
    void deliver(std::function<void()> job) {
        bool wake = false;
        {
            std::lock_guard lock(inboxMutex);
            inbox.push_back(std::move(job));
            // drainPosted means a posted drain has not yet taken the inbox. If three answers
            // arrive before the loop gets there, the first posts drainInbox, the other two only
            // join the inbox, and one drain runs all three.
            wake = !drainPosted;
            drainPosted = true;
        }
        if (wake) asio::post(io, [this] { drainInbox(); });
    }

  private:
    void drainInbox() {
        std::vector<std::function<void()>> jobs;
        {
            // The jobs are taken and the flag cleared under one lock, so a job added later sees
            // drainPosted false and posts a new drain; none is left waiting.
            std::lock_guard lock(inboxMutex);
            jobs.swap(inbox);
            drainPosted = false;
        }
        for (auto& job : jobs) job();
    }
    std::mutex inboxMutex;
    std::vector<std::function<void()>> inbox;
    bool drainPosted = false;
};

// One client connection: reads a request, hands it to the service, sends the answer, and
// waits for the next one on the same connection.
template <class Stream>
class Session final : public Connection, public std::enable_shared_from_this<Session<Stream>> {
  public:
    // Only registers the session. Reading begins in start(), because shared_from_this needs a
    // shared_ptr that already owns the object.
    Session(GameService& service, Loop& loop, Api api, std::size_t maxBody, Stream stream,
            std::string peer)
        : service_(service),
          loop_(loop),
          api_(api),
          maxBody_(maxBody),
          stream_(std::move(stream)),
          peer_(std::move(peer)) {
        loop_.connections.insert(this);
    }
    ~Session() override { loop_.connections.erase(this); }

    // Each asynchronous step captures a shared_ptr to the session, so it lives while an operation
    // or the service still holds one, and goes when the last handler ends without starting
    // another.
    void start() {
        // A plain tcp_stream has no async_handshake, so the other branch must not even be compiled
        // for it.
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            readHeader();
        } else {
            beast::get_lowest_layer(stream_).expires_after(kIdle);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](error_code ec) {
                                        if (ec) return self->close();
                                        self->readHeader();
                                    });
        }
    }

    void drain() override {
        // A busy session is left alone: answer() sees loop_.stopping and closes after the write.
        // For an idle one, closing the socket ends the pending read with an error, whose handler
        // finds closed_ already set.
        if (!busy_) close();
    }

  private:
    void readHeader() {
        busy_ = false;
        // Catches a stop that came while an answer marked keep-alive was already being written.
        if (loop_.stopping) return close();
        // A Beast parser reads a single message, so each request gets a new one. buffer_ is kept,
        // as it may already hold the start of a request the client sent ahead.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(maxBody_);
        // One deadline covers the idle wait, the header and the body, as it is not set again
        // before answer(). It cannot cut off a slow service call, because Beast applies it only to
        // a pending stream operation.
        beast::get_lowest_layer(stream_).expires_after(kIdle);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(error_code ec) {
        if (ec) return failedRead(ec);
        busy_ = true;
        started_ = std::chrono::steady_clock::now();
        if (parser_->is_done()) return onRequest({});
        if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
            // The client waits for leave to send its body.
            auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                         parser_->get().version());
            http::async_write(stream_, *go,
                              [self = this->shared_from_this(), go](error_code e, std::size_t) {
                                  if (e) return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void failedRead(error_code ec) {
        // The body limit is an HTTP error too, so it has to be tested before the general case
        // below would make it a 400.
        if (ec == http::error::body_limit) return refuse(413);
        // A request the parser cannot read; a connection that ends, times out or breaks
        // mid-request is only closed.
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return refuse(400);
        close();
    }

    void refuse(int status) {
        busy_ = true;
        started_ = std::chrono::steady_clock::now();
        // The read may fail before the request line is complete; the access log then shows dashes.
        if (parser_ && parser_->is_header_done()) {
            method_ = std::string(view(parser_->get().method_string()));
            path_ = GameService::loggedPath(decodedPath(view(parser_->get().target())));
        } else {
            method_ = path_ = "-";
        }
        // After a failed read there is no telling where the next request would begin, so the
        // connection must end with this answer. head_ and version_ may still hold the previous
        // request's values and are set anew.
        keepAlive_ = false;
        head_ = false;
        version_ = 11;
        answer({status, "application/json", errorBody(status)});
    }

    void onRequest(error_code ec) {
        if (ec) return failedRead(ec);
        http::request<http::string_body> req = parser_->release();
        keepAlive_ = req.keep_alive();
        version_ = req.version();
        head_ = req.method() == http::verb::head;
        HttpRequest r{std::string(view(req.method_string())), decodedPath(view(req.target())),
                      std::move(req.body()), peer_};
        method_ = r.method;
        path_ = GameService::loggedPath(r.path);
        // The answer may come from another thread (the writer of a score save): it is sent
        // from this connection's loop, which stays up until it comes.
        auto loop =
            asio::prefer(loop_.io.get_executor(), asio::execution::outstanding_work.tracked);
        service_.handle(
            api_, std::move(r),
            [self = this->shared_from_this(), loop](std::function<HttpReply()> make) {
                // make() runs on this loop's thread either way, so the stream is written from
                // there only. An answer given on the loop itself skips the inbox.
                if (self->loop_.io.get_executor().running_in_this_thread())
                    return self->answer(make());
                // The tracked executor keeps the loop up until the answer is out.
                self->loop_.deliver([self, loop, make = std::move(make)] { self->answer(make()); });
            });
    }

    void answer(HttpReply reply) {
        // The response is a member because async_write refers to it until its handler runs.
        res_ = {};
        res_.version(version_);
        res_.result(static_cast<unsigned>(reply.status));
        res_.set(http::field::content_type, reply.contentType);
        res_.body() = std::move(reply.body);
        res_.keep_alive(keepAlive_ && !loop_.stopping);
        // Sets Content-Length from the body, so it must come before the body of a HEAD answer is
        // cleared.
        res_.prepare_payload();
        const std::size_t size = res_.body().size();
        if (head_) res_.body().clear();  // the length stays in the header
        // Written before the answer goes out: a line for every answer a client has seen, even
        // if the server dies the next moment.
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started_)
                            .count();
        // The time is cut to tenths, not rounded: 12345 microseconds give 12345 / 1000 = 12 and
        // 12345 % 1000 / 100 = 3, logged as 12.3ms.
        ServerLog::access(std::string(api_ == Api::Account ? "account " : "game ") + peer_ + " " +
                          method_ + " " + path_ + " " + std::to_string(reply.status) + " " +
                          std::to_string(size) + "B " + std::to_string(us / 1000) + "." +
                          std::to_string(us % 1000 / 100) + "ms");
        beast::get_lowest_layer(stream_).expires_after(kIdle);
        http::async_write(stream_, res_,
                          [self = this->shared_from_this()](error_code ec, std::size_t) {
                              if (ec || !self->res_.keep_alive()) return self->close();
                              self->readHeader();
                          });
    }

    void close() {
        // drain() and the handler of the read it breaks off can both get here; the second call
        // does nothing.
        if (closed_) return;
        closed_ = true;
        busy_ = false;
        error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    GameService& service_;
    Loop& loop_;
    Api api_;
    std::size_t maxBody_;
    Stream stream_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    std::chrono::steady_clock::time_point started_;
    std::string method_;
    std::string path_;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool head_ = false;
    bool busy_ = false;  // from a request's header until its answer is out
    bool closed_ = false;
};

}  // namespace

class HttpFront::Loops {
  public:
    Loops(GameService& service, const ServerSettings& settings)
        : service_(service), settings_(settings) {
        const std::size_t n = loopCount(settings_);
        for (std::size_t i = 0; i < n; ++i) loops_.push_back(std::make_unique<Loop>());
    }

    bool bind(std::string& error) {
        if (!settings_.tlsCertFile.empty() && !settings_.tlsKeyFile.empty()) {
            try {
                tlsContext_.emplace(asio::ssl::context::tls_server);
                tlsContext_->set_options(
                    asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                    asio::ssl::context::no_tlsv1_1);
                tlsContext_->use_certificate_chain_file(settings_.tlsCertFile);
                tlsContext_->use_private_key_file(settings_.tlsKeyFile, asio::ssl::context::pem);
                if (SSL_CTX_check_private_key(tlsContext_->native_handle()) != 1)
                    throw std::runtime_error("the key does not fit the certificate");
            } catch (const std::exception&) {
                tlsContext_.reset();
                error = "the TLS certificate " + settings_.tlsCertFile + " or key " +
                        settings_.tlsKeyFile + " cannot be used";
                return false;
            }
        }
        return listen(account_, settings_.accountPort, "account port", error) &&
               listen(game_, settings_.gamePort, "game port", error);
    }

    int accountPort() const { return account_.port; }
    int gamePort() const { return game_.port; }
    bool tls() const { return tlsContext_.has_value(); }

    void run() {
        // listen() sets an acceptor only when it succeeds, so without a successful bind() this
        // returns at once.
        if (!account_.acceptor || !game_.acceptor) return;
        // Posted so that the acceptors and nextLoop_ are used on the first loop's thread only.
        asio::post(loops_.front()->io, [this] {
            accept(account_);
            accept(game_);
        });
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < loops_.size(); ++i)
            threads.emplace_back([this, i] {
                BackgroundThread::enter("qm-loop-" + std::to_string(i));
                runLoop(*loops_[i]);
            });
        // The calling thread serves the first loop, so four loops need three more threads. Once
        // all are joined, every loop has run out of work.
        runLoop(*loops_.front());
        for (auto& t : threads) t.join();
    }

    void stop() {
        if (stopRequested_.exchange(true)) return;
        // An acceptor must not be used from two threads at once, so it is closed on its own loop,
        // which ends the pending accept with operation_aborted. Before run() the posted work
        // simply waits.
        asio::post(loops_.front()->io, [this] {
            error_code ignored;
            for (Port* p : {&account_, &game_})
                if (p->acceptor) p->acceptor->close(ignored);
        });
        for (auto& loop : loops_)
            asio::post(loop->io, [l = loop.get()] {
                l->stopping = true;
                // Without this guard the loop ends by itself once its last connection and awaited
                // answer are done.
                l->open.reset();
                // drain() may close a connection, which takes it out of the set.
                std::vector<Connection*> open(l->connections.begin(), l->connections.end());
                for (Connection* c : open) c->drain();
            });
    }

  private:
    struct Port {
        Api api;
        std::unique_ptr<tcp::acceptor> acceptor;
        int port = 0;
    };

    bool listen(Port& p, int wanted, const char* what, std::string& error) {
        try {
            auto acceptor = std::make_unique<tcp::acceptor>(loops_.front()->io);
            tcp::endpoint at(asio::ip::make_address(settings_.bind),
                             static_cast<unsigned short>(wanted));
            acceptor->open(at.protocol());
            acceptor->set_option(tcp::acceptor::reuse_address(true));
            acceptor->bind(at);
            acceptor->listen(asio::socket_base::max_listen_connections);
            // When wanted is 0 the system picks the port, so the real number has to be asked for.
            p.port = acceptor->local_endpoint().port();
            p.acceptor = std::move(acceptor);
            return true;
        } catch (const std::exception&) {
            error = std::string("cannot listen on ") + settings_.bind + ":" +
                    std::to_string(wanted) + " (" + what + ")";
            return false;
        }
    }

    // On the first loop; each new connection goes to the next loop in turn.
    void accept(Port& p) {
        // The loop is chosen before the connection arrives: with four loops, the account port's
        // first accept takes loop 0, the game port's takes loop 1, and the next accept on either
        // takes loop 2.
        Loop& target = *loops_[nextLoop_++ % loops_.size()];
        p.acceptor->async_accept(target.io, [this, &p, &target](error_code ec, tcp::socket s) {
            if (ec == asio::error::operation_aborted || stopRequested_) return;
            if (ec) {
                // Out of file descriptors, say: the same error would come straight back, so
                // the next try waits a moment instead of spinning and filling the log.
                ServerLog::warn(std::string("cannot accept a connection: ") + ec.message());
                auto pause = std::make_shared<asio::steady_timer>(p.acceptor->get_executor());
                pause->expires_after(std::chrono::milliseconds(100));
                pause->async_wait([this, &p, pause](error_code) {
                    if (!stopRequested_) accept(p);
                });
                return;
            }
            // The handler runs on the first loop, but the target's connections and stopping flag
            // belong to the target's thread.
            asio::post(target.io, [this, &p, &target, s = std::move(s)]() mutable {
                startSession(target, p.api, std::move(s));
            });
            accept(p);
        });
    }

    void startSession(Loop& loop, Api api, tcp::socket socket) {
        // The stop may have been handled since the accept, and a session made now would miss its
        // drain(). Returning closes the socket.
        if (loop.stopping) return;
        error_code ec;
        socket.set_option(tcp::no_delay(true), ec);
        auto remote = socket.remote_endpoint(ec);
        if (ec) return;  // gone already
        std::string peer = remote.address().to_string();
        if (tlsContext_) {
            using Tls = beast::ssl_stream<beast::tcp_stream>;
            std::make_shared<Session<Tls>>(service_, loop, api, settings_.maxBodyBytes,
                                           Tls(beast::tcp_stream(std::move(socket)), *tlsContext_),
                                           std::move(peer))
                ->start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(
                service_, loop, api, settings_.maxBodyBytes, beast::tcp_stream(std::move(socket)),
                std::move(peer))
                ->start();
        }
    }

    static void runLoop(Loop& loop) {
        // An exception from a handler leaves io.run(), which may then be called again without a
        // restart. A normal return means no work is left.
        for (;;) {
            try {
                loop.io.run();
                return;
            } catch (const std::exception& e) {
                // A handler's failure costs its connection, never the loop.
                ServerLog::error(std::string("event loop: ") + e.what());
            }
        }
    }

    GameService& service_;
    ServerSettings settings_;
    std::vector<std::unique_ptr<Loop>> loops_;
    std::optional<asio::ssl::context> tlsContext_;
    Port account_{Api::Account, nullptr};
    Port game_{Api::Game, nullptr};
    std::size_t nextLoop_ = 0;
    std::atomic<bool> stopRequested_{false};
};

HttpFront::HttpFront(GameService& service, const ServerSettings& settings)
    : loops_(std::make_unique<Loops>(service, settings)) {}

// Defined here, where Loops is complete, since the unique_ptr must be able to delete it.
HttpFront::~HttpFront() {
    stop();
}

bool HttpFront::bind(std::string& error) {
    return loops_->bind(error);
}
int HttpFront::accountPort() const {
    return loops_->accountPort();
}
int HttpFront::gamePort() const {
    return loops_->gamePort();
}
bool HttpFront::tls() const {
    return loops_->tls();
}
void HttpFront::run() {
    loops_->run();
}
void HttpFront::stop() {
    loops_->stop();
}

}  // namespace qm::server
