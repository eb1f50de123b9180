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
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/http_client.hpp"
#include "engine/log/log.hpp"

namespace qm {
namespace {

using namespace std::chrono_literals;

// A door a server handler waits behind until the test opens it; never a sleep.
class Gate {
  public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Bounded so a broken test fails instead of hanging the server thread forever.
    void wait() {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, 30s, [this] { return open_; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

struct Seen {
    std::string method;
    std::string path;
    std::string body;
    std::map<std::string, std::string> headers;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("hello", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "application/json");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("why: " + std::string(req.matches[1]), "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            holdGate_.wait();
            res.set_content("late", "text/plain");
        });
        // Request k answers only when gate k opens; gate 3 opens once all three have arrived.
        server_.Get(R"(/order/(\d))", [this](const httplib::Request& req, httplib::Response& res) {
            const int k = std::stoi(req.matches[1]);
            {
                std::lock_guard lock(m_);
                if (++orderArrived_ == 3) orderGates_[3].open();
            }
            orderGates_[k].wait();
            res.set_content(std::to_string(k), "text/plain");
        });
        // 64 KiB, announced by its length (/big) or sent in chunks with no length (/stream).
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'b'), "text/plain");
        });
        server_.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](size_t sent, httplib::DataSink& sink) {
                                                 if (sent >= 64 * 1024) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(4096, 's');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it before any test can end.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(server_.is_running());
        client_ = std::make_unique<HttpClient>();
        Log::takeLines();
    }

    void TearDown() override {
        client_.reset();
        holdGate_.open();
        for (Gate& gate : orderGates_) gate.open();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void record(const httplib::Request& req) {
        Seen s{req.method, req.path, req.body, {}};
        for (const auto& [name, value] : req.headers) s.headers[name] = value;
        std::lock_guard lock(m_);
        seen_.push_back(std::move(s));
    }

    std::vector<Seen> seen() {
        std::lock_guard lock(m_);
        return seen_;
    }

    // Drives the client the way the headless runner does. The real-time bound only turns a hang
    // into a failure.
    template <class Done>
    bool drive(Done done, std::chrono::seconds bound = 15s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client_->waitForActivity(100);
            client_->poll();
        }
        return true;
    }

    // Runs one request to its end and hands back the response.
    template <class Start>
    HttpResponse runOne(Start start) {
        std::optional<HttpResponse> got;
        start([&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(drive([&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::unique_ptr<HttpClient> client_;
    std::mutex m_;
    std::vector<Seen> seen_;
    Gate holdGate_;
    Gate orderGates_[4];  // 1..3
    int orderArrived_ = 0;
};

TEST_F(HttpClientTest, GetDeliversBodyStatusAndSendsUserAgent) {
    const HttpResponse r =
        runOne([&](HttpCallback cb) { client_->get(url("/hello"), 5, std::move(cb)); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].method, "GET");
    EXPECT_EQ(seen()[0].headers["User-Agent"], "Quillmere/" QM_APP_VERSION);
    EXPECT_EQ(client_->inFlight(), 0u);
}

TEST_F(HttpClientTest, AnAnswerBeyondItsLimitFailsInsteadOfFillingMemory) {
    for (const char* path : {"/big", "/stream"}) {
        SCOPED_TRACE(path);
        const HttpResponse over =
            runOne([&](HttpCallback cb) { client_->get(url(path), 5, std::move(cb), 16 * 1024); });
        EXPECT_FALSE(over.ok);
        EXPECT_EQ(over.body, "");
        EXPECT_EQ(over.error, "the answer is larger than 16 KiB");
        // The same answer within the limit arrives whole.
        const HttpResponse fits =
            runOne([&](HttpCallback cb) { client_->get(url(path), 5, std::move(cb), 64 * 1024); });
        EXPECT_TRUE(fits.ok);
        EXPECT_EQ(fits.body.size(), 64u * 1024u);
    }
}

TEST_F(HttpClientTest, PostSendsExactUtf8BodyAndHeader) {
    // Turkish dotted/dotless i, Cyrillic, and a body past curl's 1 KiB "Expect" threshold.
    std::string body = R"({"email":"İğşı@örnek.tr","comment":"Привет, мир ДЖЩ"})";
    std::string large = body + std::string(3000, 'x');
    for (const std::string& sent : {body, large}) {
        const HttpResponse r = runOne([&](HttpCallback cb) {
            client_->post(url("/echo"), sent, "Content-Type", "application/json", 5, std::move(cb));
        });
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.body, sent);
        Seen s = seen().back();
        EXPECT_EQ(s.method, "POST");
        EXPECT_EQ(s.body, sent);
        EXPECT_EQ(s.headers["Content-Type"], "application/json");
        EXPECT_EQ(s.headers.count("Expect"), 0u);
    }
}

TEST_F(HttpClientTest, ErrorStatusIsFailureWithBody) {
    for (int code : {404, 500}) {
        const HttpResponse r = runOne([&](HttpCallback cb) {
            client_->get(url("/status/" + std::to_string(code)), 5, std::move(cb));
        });
        EXPECT_FALSE(r.ok) << code;
        EXPECT_EQ(r.status, code);
        EXPECT_EQ(r.error, "HTTP " + std::to_string(code));
        EXPECT_EQ(r.body, "why: " + std::to_string(code));
    }
}

TEST_F(HttpClientTest, RedirectIsFollowed) {
    const HttpResponse r =
        runOne([&](HttpCallback cb) { client_->get(url("/redirect"), 5, std::move(cb)); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
}

TEST_F(HttpClientTest, TimeoutIsFailureWithErrorText) {
    const HttpResponse r =
        runOne([&](HttpCallback cb) { client_->get(url("/hold"), 1.0, std::move(cb)); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, RefusedConnectionIsFailure) {
    // A socket bound but not listening: the port is ours and every connect is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string dead = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

    const HttpResponse r = runOne([&](HttpCallback cb) { client_->get(dead, 5, std::move(cb)); });
    ::close(fd);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, RejectedRequestsFailInPollNotInline) {
    struct Case {
        std::string url;
        std::string headerName;
        std::string headerValue;
    };
    const std::vector<Case> cases = {
        {"file:///etc/passwd", "", ""},     // only http and https
        {"ftp://127.0.0.1/x", "", ""},      //
        {"not a url at all", "", ""},       //
        {url("/echo"), "X-A\r\nX-B", "v"},  // header injection
        {url("/echo"), "Content-Type", "a\r\nX-Evil: 1"},
    };
    for (const Case& c : cases) {
        bool called = false;
        HttpResponse got;
        client_->post(c.url, "{}", c.headerName, c.headerValue, 5, [&](const HttpResponse& r) {
            called = true;
            got = r;
        });
        EXPECT_FALSE(called) << c.url;  // never inside post()
        EXPECT_EQ(client_->inFlight(), 1u);
        ASSERT_TRUE(drive([&] { return called; })) << c.url;
        EXPECT_FALSE(got.ok) << c.url;
        EXPECT_FALSE(got.error.empty()) << c.url;
    }
    EXPECT_TRUE(seen().empty());
}

TEST_F(HttpClientTest, CompletionsFollowArrivalOrderNotSendOrder) {
    std::vector<int> order;
    for (int k = 1; k <= 3; ++k) {
        client_->get(url("/order/" + std::to_string(k)), 10, [&, k](const HttpResponse& r) {
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(r.body, std::to_string(k));
            order.push_back(k);
            if (k > 1) orderGates_[k - 1].open();  // the next answer comes after this one
        });
    }
    EXPECT_EQ(client_->inFlight(), 3u);
    ASSERT_TRUE(drive([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(client_->inFlight(), 0u);
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
    std::vector<std::string> bodies;
    client_->get(url("/hello"), 5, [&](const HttpResponse& first) {
        bodies.push_back(first.body);
        client_->post(url("/echo"), "second", "Content-Type", "text/plain", 5,
                      [&](const HttpResponse& second) { bodies.push_back(second.body); });
        EXPECT_EQ(client_->inFlight(), 1u);
    });
    ASSERT_TRUE(drive([&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "second"}));
}

TEST_F(HttpClientTest, CancelledCallbackNeverRuns) {
    bool heldRan = false;
    bool helloRan = false;
    const HttpRequestId held =
        client_->get(url("/hold"), 10, [&](const HttpResponse&) { heldRan = true; });
    const HttpRequestId hello =
        client_->get(url("/hello"), 5, [&](const HttpResponse&) { helloRan = true; });
    EXPECT_NE(held, hello);
    EXPECT_NE(held, 0u);
    EXPECT_EQ(client_->inFlight(), 2u);

    EXPECT_TRUE(client_->cancel(held));
    EXPECT_FALSE(client_->cancel(held));
    EXPECT_EQ(client_->inFlight(), 1u);
    holdGate_.open();  // the server may answer now; nobody is listening
    ASSERT_TRUE(drive([&] { return helloRan; }));
    EXPECT_FALSE(client_->cancel(hello));  // already delivered

    // The client goes on working after a cancel, and the dropped answer stays silent.
    bool againRan = false;
    client_->get(url("/hold"), 10, [&](const HttpResponse&) { againRan = true; });
    ASSERT_TRUE(drive([&] { return againRan; }));
    EXPECT_FALSE(heldRan);
}

TEST_F(HttpClientTest, CancelFromCallbackAndCancelAllAndDestroyRunNothing) {
    bool otherRan = false;
    HttpRequestId other = 0;
    client_->get(url("/hello"), 5, [&](const HttpResponse&) { client_->cancel(other); });
    other = client_->get(url("/hold"), 10, [&](const HttpResponse&) { otherRan = true; });
    ASSERT_TRUE(drive([&] { return client_->inFlight() == 0; }));
    EXPECT_FALSE(otherRan);

    bool ran = false;
    client_->get(url("/hold"), 10, [&](const HttpResponse&) { ran = true; });
    client_->get(url("/hello"), 5, [&](const HttpResponse&) { ran = true; });
    client_->cancelAll();
    EXPECT_EQ(client_->inFlight(), 0u);
    client_->poll();
    client_->waitForActivity(1000);  // returns at once: nothing in flight

    client_->get(url("/hold"), 10, [&](const HttpResponse&) { ran = true; });
    client_->poll();
    client_.reset();
    EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, LogNamesRequestButNeverBodiesOrQuery) {
    runOne([&](HttpCallback cb) {
        client_->post(url("/echo?password=querysecret"), R"({"password":"bodysecret"})",
                      "Content-Type", "application/json", 5, std::move(cb));
    });
    const std::vector<std::string> lines = Log::takeLines();
    bool named = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("bodysecret"), std::string::npos) << line;
        EXPECT_EQ(line.find("querysecret"), std::string::npos) << line;
        if (line.find("POST") != std::string::npos && line.find("/echo") != std::string::npos &&
            line.find("200") != std::string::npos) {
            named = true;
        }
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace qm
