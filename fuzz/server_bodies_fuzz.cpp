// libFuzzer target: every body the server parses, through the same handlers the HTTP ports
// call. The first byte picks the endpoint, the rest is the body (or the uid of a ranking
// fetch). Built by fuzz/build-fuzz with Debian's clang; run: build-fuzz/server_bodies_fuzz.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "net/records/remote_data.hpp"
#include "net/records/result_data.hpp"
#include "net/records/wire_json.hpp"
#include "server/game_service.hpp"
#include "server/server_log.hpp"
#include "server/sqlite_store.hpp"

namespace {

using qm::server::Api;

struct Target {
    Api api;
    const char* method;
    const char* path;
};
constexpr Target kTargets[] = {
    {Api::Account, "POST", "/api/buser/player/newplayer"},
    {Api::Account, "POST", "/api/buser/player/login"},
    {Api::Account, "POST", "/api/buser/player/updatedata"},
    {Api::Account, "POST", "/api/binteraction/get/inbox"},
    {Api::Account, "POST", "/api/buser/comment"},
    {Api::Game, "POST", "/api/basic/zv/save"},
    {Api::Game, "POST", "/api/analytics/events"},
    {Api::Game, "GET", "/api/basic/zv/start/get/"},
    {Api::Account, "GET", "/zvane/"},
};

struct World {
    std::string dir;
    std::unique_ptr<qm::server::SqliteStore> store;
    std::unique_ptr<qm::server::GameService> service;
    World() {
        char tmpl[] = "/tmp/qm-fuzz-XXXXXX";
        dir = mkdtemp(tmpl);
        store = std::make_unique<qm::server::SqliteStore>(dir + "/server.sqlite");
        qm::server::ServerSettings s;
        s.dataDir = dir;
        s.passwordOpsLimit = 1;
        s.passwordMemLimit = 8192;
        s.registrationsPerAddress = s.registrationsPerEmail = 1 << 30;
        s.loginsPerAddress = s.loginsPerEmail = 1 << 30;
        s.commentsPerAddress = s.commentsPerEmail = 1 << 30;
        s.scoreSavesPerMinute = 1 << 30;
        service = std::make_unique<qm::server::GameService>(*store, s);
        service->start();
        qm::server::ServerLog::quiet(true);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    const Target& t = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    qm::server::HttpRequest req{t.method, t.path, "", "127.0.0.1"};
    if (std::string(t.method) == "GET")
        req.path += rest;
    else
        req.body = rest;
    qm::server::HttpReply reply = world.service->handle(Api(t.api), req);
    // Whatever came in, the answer is a status the server means and, but for a content file,
    // JSON the game can read.
    if (reply.status != 200 && reply.status != 400 && reply.status != 404 && reply.status != 405)
        std::abort();
    if (std::string(t.path) != "/zvane/" && !qm::parseJson(reply.body)) std::abort();
    qm::RemoteData r;
    qm::ResultData d;
    std::string why;
    (void)qm::readStrict(rest, r, why);
    (void)qm::readStrict(rest, d, why);
    return 0;
}
