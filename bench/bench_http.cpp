// What the per-frame poll() costs the game loop while requests wait on a slow server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "engine/http/http_client.hpp"

namespace {

// A listening socket that never accepts: connections sit in the backlog, so every request stays
// in flight for the whole run without a server thread.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 128);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

void BM_PollWithRequestsInFlight(benchmark::State& state) {
    SilentServer server;
    qm::HttpClient client;
    for (int i = 0; i < state.range(0); ++i) {
        client.get(server.url(), 3600, [](const qm::HttpResponse&) {});
    }
    client.poll();  // connect and send before measuring the steady state
    for (auto _ : state) {
        client.poll();
    }
    state.counters["inFlight"] = static_cast<double>(client.inFlight());
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
