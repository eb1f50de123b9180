// The service in the process: what happens when the store fails under a handler.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/json/json_record.hpp"
#include "net/records/result_codes.hpp"
#include "net/records/result_data.hpp"
#include "server/game_service.hpp"
#include "server/sqlite_store.hpp"

namespace qm::server {
namespace {

namespace fs = std::filesystem;

// A store whose player writes fail while `broken` is set, as a full disk would.
class FlakyStore : public SqliteStore {
  public:
    using SqliteStore::SqliteStore;
    // Throws before the base class is called, so nothing of a failed write reaches SQLite. The
    // flag is looked at on each call, which lets a test break and mend the store while a service
    // is using it.
    void savePlayers(std::vector<RankedPlayer>& players) override {
        if (broken) throw std::runtime_error("database or disk is full");
        SqliteStore::savePlayers(players);
    }
    bool broken = false;
};

TEST(GameServiceTest, FailedStoreWriteAnswers500AndChangesNothing) {
    char tmpl[] = "/tmp/qm-service-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        // The store is declared before the service that uses it and so outlives it. The inner
        // block ends both before the folder is removed.
        FlakyStore store((fs::path(dir) / "s.sqlite").string());
        ServerSettings settings;
        settings.passwordOpsLimit = 1;
        settings.passwordMemLimit = 8192;
        GameService service(store, settings);
        service.start();
        auto save = [&](int score) {
            return service.handle(
                Api::Game, {"POST", "/api/basic/zv/save",
                            R"({"uid":"u","score":)" + std::to_string(score) + "}", "127.0.0.1"});
        };
        // A stored score of 10 is the baseline that the failed write must leave alone.
        ASSERT_EQ(save(10).status, 200);
        store.broken = true;
        HttpReply failed = save(50);
        EXPECT_EQ(failed.status, 500);
        auto j = parseJson(failed.body);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->value("resultCode", 0), ResultCodes::UNKNOWN_ERROR);
        // The board still holds what the store holds, and the service goes on.
        store.broken = false;
        // A service that changed its own memory before the write failed would answer 50 here
        // instead of 10.
        HttpReply fetched = service.handle(Api::Game, {"GET", "/api/basic/zv/start/get/u", "", ""});
        ResultData r;
        ASSERT_TRUE(fromJson(fetched.body, r));
        EXPECT_EQ(r.score, 10);
        // A further save must succeed, which shows that the exception left the service able to
        // write.
        EXPECT_EQ(save(60).status, 200);
    }
    fs::remove_all(dir);
}

TEST(GameServiceTest, EmailAddressesAreTrimmedLowerCasedAndChecked) {
    struct Case {
        const char* in;
        const char* out;
    };
    // 250 letters and the 5 characters of "@b.co" make 255. The address is otherwise well formed,
    // so only its length can get it refused.
    const std::string tooLong = std::string(250, 'a') + "@b.co";
    // An empty expected text means that the address is refused. The cases hold bare pointers, so
    // tooLong has to outlive the loop.
    for (const Case& c : {Case{" Ann@Example.COM\t", "ann@example.com"}, Case{"a@b.co", "a@b.co"},
                          Case{"ann", ""}, Case{"@example.com", ""}, Case{"a@b@c.com", ""},
                          Case{"a@com", ""}, Case{"a@.com", ""}, Case{"a@b..com", ""},
                          Case{"a b@c.com", ""}, Case{"a@c.com.", ""}, Case{tooLong.c_str(), ""}})
        EXPECT_EQ(GameService::normalEmail(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qm::server
