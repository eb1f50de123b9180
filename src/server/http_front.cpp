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

#include "server/http_front.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/records/result_codes.hpp"
#include "server/server_log.hpp"

namespace qm::server {

namespace {

// When the worker began the request it is on; the access line gives the time taken.
thread_local std::chrono::steady_clock::time_point t_started;

std::size_t workers(const ServerSettings& s) {
    if (s.workerThreads > 0) return static_cast<std::size_t>(s.workerThreads);
    return std::max<std::size_t>(64, 4 * std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

HttpFront::HttpFront(GameService& service, const ServerSettings& settings)
    : service_(service), settings_(settings) {}

HttpFront::~HttpFront() {
    stop();
}

std::unique_ptr<httplib::Server> HttpFront::make(Api api, std::string& error) {
    std::unique_ptr<httplib::Server> svr;
    if (!settings_.tlsCertFile.empty() && !settings_.tlsKeyFile.empty()) {
        auto ssl = std::make_unique<httplib::SSLServer>(settings_.tlsCertFile.c_str(),
                                                        settings_.tlsKeyFile.c_str());
        if (!ssl->is_valid()) {
            error = "the TLS certificate " + settings_.tlsCertFile + " or key " +
                    settings_.tlsKeyFile + " cannot be used";
            return nullptr;
        }
        svr = std::move(ssl);
        tls_ = true;
    } else {
        svr = std::make_unique<httplib::Server>();
    }
    const std::size_t n = workers(settings_);
    svr->new_task_queue = [n] { return new httplib::ThreadPool(n); };
    // Headers and body go out in separate writes; without this each answer waits for an ACK.
    svr->set_tcp_nodelay(true);
    svr->set_keep_alive_max_count(1'000'000);
    svr->set_keep_alive_timeout(5);
    svr->set_read_timeout(5, 0);
    svr->set_write_timeout(5, 0);
    svr->set_payload_max_length(settings_.maxBodyBytes);

    svr->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto serve = [this, api](const httplib::Request& req, httplib::Response& res) {
        HttpRequest r{req.method, req.path, req.body, req.remote_addr};
        HttpReply reply = service_.handle(api, r);
        res.status = reply.status;
        res.set_content(std::move(reply.body), reply.contentType.c_str());
    };
    svr->Get(".*", serve);
    svr->Post(".*", serve);
    svr->Put(".*", serve);
    svr->Delete(".*", serve);
    svr->Patch(".*", serve);
    svr->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            int code = res.status == 404 ? ResultCodes::NO_SUCH_ELEMENT : ResultCodes::BAD_FORMAT;
            res.set_content("{\"httpStatus\":" + std::to_string(res.status) +
                                ",\"resultCode\":" + std::to_string(code) + "}",
                            "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    svr->set_logger([api](const httplib::Request& req, const httplib::Response& res) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - t_started)
                      .count();
        ServerLog::access(std::string(api == Api::Account ? "account " : "game ") +
                          req.remote_addr + " " + req.method + " " +
                          GameService::loggedPath(req.path) + " " + std::to_string(res.status) +
                          " " + std::to_string(res.body.size()) + "B " + std::to_string(us / 1000) +
                          "." + std::to_string(us % 1000 / 100) + "ms");
    });
    return svr;
}

bool HttpFront::bind(std::string& error) {
    account_ = make(Api::Account, error);
    if (!account_) return false;
    game_ = make(Api::Game, error);
    if (!game_) return false;
    auto bindOne = [&](httplib::Server& s, int wanted, int& got, const char* what) {
        got = wanted == 0 ? s.bind_to_any_port(settings_.bind) : wanted;
        if (wanted != 0 && !s.bind_to_port(settings_.bind, wanted)) got = -1;
        if (got <= 0) {
            error = std::string("cannot listen on ") + settings_.bind + ":" +
                    std::to_string(wanted) + " (" + what + ")";
            return false;
        }
        return true;
    };
    return bindOne(*account_, settings_.accountPort, accountPort_, "account port") &&
           bindOne(*game_, settings_.gamePort, gamePort_, "game port");
}

void HttpFront::run() {
    std::thread accountThread([this] { account_->listen_after_bind(); });
    game_->listen_after_bind();
    accountThread.join();
}

void HttpFront::stop() {
    if (account_) account_->stop();
    if (game_) game_->stop();
}

}  // namespace qm::server
