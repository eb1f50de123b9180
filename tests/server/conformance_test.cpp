// The real quillmere-server on free ports of 127.0.0.1, spoken to as the game speaks to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/json/json_record.hpp"
#include "net/records/remote_data.hpp"
#include "net/records/result_codes.hpp"
#include "net/records/result_data.hpp"
#include "net/records/score_item.hpp"
#include "net/records/zorvella_player.hpp"
#include "server/server_process.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::Reply;
using test::ServerProcess;

// First argument of the server calls, choosing which of the two ports a request goes to. The port
// is part of what is tested: /api/basic/start/get answers on both, while the login path gives 404
// on the game port and the score save gives 404 on the account port.
constexpr bool kAccount = true;
constexpr bool kGame = false;

// The content folder of the build tree, so the tests that publish from it need the assets to be
// built first.
std::string contentDir() {
    return (fs::path(QM_BINARY_DIR) / "assets" / "content").string();
}

// Reads an answer as the record with the result code, the account and the inbox. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value. After an unreadable
// body the test goes on with whatever the record then holds, so a later mismatch may only be a
// follow-up of this failure. The HTTP status is not looked at here.
RemoteData remote(const Reply& r) {
    RemoteData d;
    EXPECT_TRUE(fromJson(r.body, d)) << r.body;
    return d;
}

// The same for the answers of the ranking calls, which carry the nickname, the score and the two
// boards.
ResultData ranks(const Reply& r) {
    ResultData d;
    EXPECT_TRUE(fromJson(r.body, d)) << r.body;
    return d;
}

// Email and password are both strings, so swapping them compiles. Fields that are not passed keep
// the record's defaults; tests that care about saved progress fill a ZorvellaPlayer themselves.
std::string playerJson(const std::string& email, const std::string& password,
                       const std::string& uid = "", int diamond = 0) {
    ZorvellaPlayer p;
    p.email = email;
    p.password = password;
    p.uid = uid;
    p.diamond = diamond;
    return toJsonText(p);
}

// The level fields are fixed since no test here reads them back. The score is an int, which is why
// the table test writes its fractional and its over-32-bit score as raw JSON instead of calling
// this.
std::string scoreJson(const std::string& uid, int score, const std::string& nickn = "") {
    ScoreItem s;
    s.uid = uid;
    s.score = score;
    s.nickn = nickn;
    s.savedLevel = 3;
    s.level = "3-4";
    return toJsonText(s);
}

// Registers an address and gives the issued password.
std::string registerPlayer(const ServerProcess& s, const std::string& email,
                           const std::string& uid = "", int diamond = 0) {
    // The password goes out empty because the server makes one up, and the answer is where the
    // tests get it from. A refused registration is reported but does not stop the caller, whose
    // later logins will then most likely fail too.
    auto r = remote(
        s.post(kAccount, "/api/buser/player/newplayer", playerJson(email, "", uid, diamond)));
    EXPECT_EQ(r.resultCode, ResultCodes::USER_REGISTERED_SUCCESSFULLY);
    return r.bPlayer.password;
}

// All tests of this suite share one running server and its stored data. Each test therefore uses
// addresses, uids and nicknames of its own, and one that changes a global setting has to put it
// back. Tests that kill the server, need exact ranks or use other settings create their own
// ServerProcess further down.
class ServerTest : public ::testing::Test {
  protected:
    // The content is published before the start, which shows that the operator commands work
    // without a running server. The start record test relies on this step for its version numbers.
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        ASSERT_EQ(server_->command({"content", "publish", contentDir()}).exitCode, 0);
        ASSERT_TRUE(server_->start());
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Static because GoogleTest builds a new fixture object for each test, so an ordinary member
    // could not carry the server from one test to the next. It is set before the first test of the
    // suite and deleted after the last.
    static ServerProcess* server_;
};
ServerProcess* ServerTest::server_ = nullptr;

// Runs a table of single requests and compares the HTTP status and the result code in the body.
// The account registered first provides the password that the login, update and inbox rows need.
TEST_F(ServerTest, EveryEndpointAnswersWithItsStatusAndResultCode) {
    const ServerProcess& s = *server_;
    const std::string pw = registerPlayer(s, "table@example.com", "table-uid");
    struct Case {
        const char* what;
        bool account;
        const char* method;
        std::string path;
        std::string body;
        // Refusals of a well-formed account request come with status 200 and tell the reason in
        // the result code: a wrong password at login is 200 with NO_SUCH_USER. The 4xx statuses
        // stand for requests that cannot be read or routed, such as broken JSON with 400 or an
        // unknown path with 404. A new row has to set both values.
        int status;
        int code;  // -1: the body is not a record with a code
    };
    // One character more than the 1000 its row names, so the length alone is the reason for the
    // refusal.
    const std::string longComment(1001, 'x');
    const Case cases[] = {
        {"start call", kGame, "GET", "/api/basic/start/get", "", 200, ResultCodes::SUCCESS},
        {"connection test", kAccount, "GET", "/api/basic/start/get", "", 200, ResultCodes::SUCCESS},
        {"ranking of a stranger", kGame, "GET", "/api/basic/zv/start/get/nobody", "", 200,
         ResultCodes::SUCCESS},
        {"score save", kGame, "POST", "/api/basic/zv/save", scoreJson("table-uid", 10), 200,
         ResultCodes::SUCCESS},
        {"new player", kAccount, "POST", "/api/buser/player/newplayer",
         playerJson("fresh@example.com", ""), 200, ResultCodes::USER_REGISTERED_SUCCESSFULLY},
        {"address taken, other case", kAccount, "POST", "/api/buser/player/newplayer",
         playerJson(" Fresh@Example.COM", ""), 200, ResultCodes::EMAIL_ALERADY_EXISTS},
        {"address without @", kAccount, "POST", "/api/buser/player/newplayer",
         playerJson("fresh.example.com", ""), 200, ResultCodes::BAD_FORMAT},
        {"address with two @", kAccount, "POST", "/api/buser/player/newplayer",
         playerJson("a@b@example.com", ""), 200, ResultCodes::BAD_FORMAT},
        {"domain without a dot", kAccount, "POST", "/api/buser/player/newplayer",
         playerJson("a@localhost", ""), 200, ResultCodes::BAD_FORMAT},
        {"no address", kAccount, "POST", "/api/buser/player/newplayer", playerJson(" ", ""), 200,
         ResultCodes::MISSING_FIELDS},
        {"login", kAccount, "POST", "/api/buser/player/login", playerJson("table@example.com", pw),
         200, ResultCodes::LOGGED_IN_SUCCESSFULLY},
        {"login, wrong password", kAccount, "POST", "/api/buser/player/login",
         playerJson("table@example.com", pw + "x"), 200, ResultCodes::NO_SUCH_USER},
        {"login, unknown address", kAccount, "POST", "/api/buser/player/login",
         playerJson("nobody@example.com", pw), 200, ResultCodes::NO_SUCH_USER},
        {"update", kAccount, "POST", "/api/buser/player/updatedata",
         playerJson("table@example.com", pw, "table-uid", 5), 200, ResultCodes::SUCCESS},
        {"update, wrong password", kAccount, "POST", "/api/buser/player/updatedata",
         playerJson("table@example.com", "guess"), 200, ResultCodes::AUTH_ERROR},
        {"inbox without account", kAccount, "POST", "/api/binteraction/get/inbox",
         playerJson("nomail", "nopassword"), 200, ResultCodes::SUCCESS},
        {"inbox", kAccount, "POST", "/api/binteraction/get/inbox",
         playerJson("table@example.com", pw), 200, ResultCodes::SUCCESS},
        {"inbox, wrong password", kAccount, "POST", "/api/binteraction/get/inbox",
         playerJson("table@example.com", "guess"), 200, ResultCodes::AUTH_ERROR},
        {"contact message", kAccount, "POST", "/api/buser/comment",
         R"({"email":"someone@example.com","comment":"Love the clues","diamond":12})", 200,
         ResultCodes::SUCCESS},
        {"contact message, no text", kAccount, "POST", "/api/buser/comment",
         R"({"email":"someone@example.com","comment":"  "})", 200, ResultCodes::MISSING_FIELDS},
        {"contact message over 1000 characters", kAccount, "POST", "/api/buser/comment",
         R"({"email":"someone@example.com","comment":")" + longComment + "\"}", 200,
         ResultCodes::BAD_FORMAT},
        {"remote values", kGame, "GET", "/api/config/remote", "", 200, -1},
        {"analytics batch", kGame, "POST", "/api/analytics/events",
         R"({"batch":"b-table","events":[{"name":"level_end","time":"2026-12-21T10:00:00Z",)"
         R"("params":{"level":3},"uid":"table-uid","extra":true}]})",
         200, ResultCodes::SUCCESS},
        {"analytics event without params", kGame, "POST", "/api/analytics/events",
         R"({"batch":"b-bad","events":[{"name":"x","time":1,"uid":"u"}]})", 400,
         ResultCodes::BAD_FORMAT},
        {"content file", kAccount, "GET", "/zvane/zorvellaDataEncEn.json", "", 200, -1},
        {"unknown content file", kAccount, "GET", "/zvane/secrets.json", "", 404,
         ResultCodes::NO_SUCH_ELEMENT},
        {"content path tricks", kAccount, "GET", "/zvane/../server.sqlite", "", 404, -1},
        // Bad input.
        {"malformed JSON", kAccount, "POST", "/api/buser/player/login", R"({"email":)", 400,
         ResultCodes::BAD_FORMAT},
        {"not an object", kAccount, "POST", "/api/buser/player/newplayer", "[1,2]", 400,
         ResultCodes::BAD_FORMAT},
        {"wrong type", kAccount, "POST", "/api/buser/player/newplayer",
         R"({"email":"typed@example.com","diamond":"many"})", 400, ResultCodes::BAD_FORMAT},
        {"wrong nested type", kGame, "POST", "/api/basic/zv/save",
         R"({"uid":"table-uid","score":1.5})", 400, ResultCodes::BAD_FORMAT},
        {"score beyond 32 bits", kGame, "POST", "/api/basic/zv/save",
         R"({"uid":"table-uid","score":4294967296})", 400, ResultCodes::BAD_FORMAT},
        {"negative score", kGame, "POST", "/api/basic/zv/save", scoreJson("table-uid", -5), 400,
         ResultCodes::BAD_FORMAT},
        {"score without uid", kGame, "POST", "/api/basic/zv/save", scoreJson("", 5), 400,
         ResultCodes::MISSING_FIELDS},
        {"empty body", kGame, "POST", "/api/basic/zv/save", "", 400, ResultCodes::BAD_FORMAT},
        {"unknown path", kGame, "GET", "/api/nothing/here", "", 404, ResultCodes::NO_SUCH_ELEMENT},
        {"account path on the game port", kGame, "POST", "/api/buser/player/login",
         playerJson("table@example.com", pw), 404, ResultCodes::NO_SUCH_ELEMENT},
        {"game path on the account port", kAccount, "POST", "/api/basic/zv/save",
         scoreJson("table-uid", 1), 404, ResultCodes::NO_SUCH_ELEMENT},
        {"GET where POST is meant", kAccount, "GET", "/api/buser/player/login", "", 405, -1},
    };
    for (const Case& c : cases) {
        // Puts the row's name into each failure message below; without it all rows would fail at
        // the same source lines.
        SCOPED_TRACE(c.what);
        // The method is a const char*, so it is turned into a std::string to compare the text and
        // not the pointers. A row whose method is not GET is sent as a POST, and the body of a GET
        // row is not used.
        Reply r = std::string(c.method) == "GET" ? server_->get(c.account, c.path)
                                                 : server_->post(c.account, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << r.body;
        // Rows with -1 are checked by status alone, since their body may be a content file or a
        // document without a result code.
        if (c.code >= 0) {
            auto j = parseJson(r.body);
            // A body that is not a JSON object ends the whole test here, so the rows after it do
            // not run.
            ASSERT_TRUE(j && j->is_object()) << r.body;
            // The default of -1 makes a missing member fail instead of passing by chance. The body
            // repeats the HTTP status, and both copies have to agree.
            EXPECT_EQ(j->value("resultCode", -1), c.code) << r.body;
            EXPECT_EQ(j->value("httpStatus", -1), c.status) << r.body;
        }
    }
}

TEST_F(ServerTest, BodyOver64KiBIsRefusedAndNothingIsStored) {
    std::string comment(70 * 1024, 'a');
    // The spaces follow a complete JSON record, where white space is allowed, so the body is still
    // valid and only its size can be refused: 70 * 1024 is 71680 bytes, and 64 KiB is 65536.
    Reply r = server_->post(kAccount, "/api/buser/player/newplayer",
                            playerJson("huge@example.com", "") + std::string(70 * 1024, ' '));
    EXPECT_EQ(r.status, 413);
    // A login tells whether the account exists. NO_SUCH_USER shows that the record at the front of
    // the oversized body was not stored; an existing account would give the same code for a wrong
    // password, so this works together with the 413 above.
    r = server_->post(kAccount, "/api/buser/player/login", playerJson("huge@example.com", "x"));
    EXPECT_EQ(remote(r).resultCode, ResultCodes::NO_SUCH_USER);
    // Just under the limit is read.
    Reply ok = server_->post(kGame, "/api/basic/zv/save",
                             scoreJson("roomy", 1) + std::string(60 * 1024, ' '));
    // 60 * 1024 is 61440 spaces, which leaves 4096 bytes for the short record before the limit of
    // 65536 is reached.
    EXPECT_EQ(ok.status, 200);
}

TEST_F(ServerTest, StartRecordCarriesUtcTimeAndPublishedVersions) {
    RemoteData d = remote(server_->get(kGame, "/api/basic/start/get"));
    EXPECT_EQ(d.httpStatus, 200);
    // The length is asserted before single characters are read, so the indexes below stay inside
    // the text. The shape is dd.mm.yyyy hh:mm:ss: ten characters, a space and eight more make 19,
    // with dots at 2 and 5 and the first colon at 13.
    ASSERT_EQ(d.systemTime2.size(), 19u) << d.systemTime2;
    EXPECT_EQ(d.systemTime2[2], '.');
    EXPECT_EQ(d.systemTime2[5], '.');
    EXPECT_EQ(d.systemTime2[13], ':');
    // The game refuses a record whose Turkish file-1 version is 0.
    EXPECT_GE(d.version, 1);
    // The suite's setup published the built content once, so these versions have left 0. The
    // checks ask for at least 1 so that they would still hold after a further publish.
    EXPECT_GE(d.version2Du, 1);
    EXPECT_GE(d.versionRu, 1);
    // Unset tuning values read 0, so the game keeps its own.
    EXPECT_EQ(d.diamondIpucuCost, 0);
}

// Follows one account through its life: registered on one device, loaded on a second that knows
// only address and password, updated, then loaded again. The values of each step are what the next
// one expects, so the login and registration codes are asserted.
TEST_F(ServerTest, RegisterThenLoadOnAnotherDeviceThenUpdateThenLoadAgain) {
    const ServerProcess& s = *server_;
    ZorvellaPlayer reg;
    // Registered in mixed case on purpose: the answer has to carry the lower-case form, and the
    // later logins use that form.
    reg.email = "Traveller@Example.com";
    reg.uid = "device-a-uid";
    reg.diamond = 140;
    reg.s1data = "5@120@7@null";
    reg.s2data = "2@30@4@null";
    reg.language = "TR";
    RemoteData r = remote(s.post(kAccount, "/api/buser/player/newplayer", toJsonText(reg)));
    ASSERT_EQ(r.resultCode, ResultCodes::USER_REGISTERED_SUCCESSFULLY);
    EXPECT_EQ(r.bPlayer.email, "traveller@example.com");
    const std::string password = r.bPlayer.password;
    // A player has to copy this password by hand to another device, so it must be long enough and
    // must not hold the characters that are easily confused: zero and capital O, one, small l and
    // capital I.
    ASSERT_GE(password.size(), 10u);
    EXPECT_EQ(password.find_first_of("0O1lI"), std::string::npos) << password;
    EXPECT_FALSE(r.accessToken.empty());
    EXPECT_FALSE(r.refreshToken.empty());

    // A nickname and a score for the rankings, under the account's uid.
    ASSERT_EQ(
        ranks(s.post(kGame, "/api/basic/zv/save", scoreJson("device-a-uid", 900, "Wanderer"))).nick,
        "Wanderer");

    // The second device knows only the address and the password.
    RemoteData login = remote(s.post(kAccount, "/api/buser/player/login",
                                     playerJson("traveller@example.com ", password)));
    // The login sent the address with a space at its end, so this also covers trimming.
    ASSERT_EQ(login.resultCode, ResultCodes::LOGGED_IN_SUCCESSFULLY);
    EXPECT_EQ(login.httpStatus, 200);
    EXPECT_EQ(login.bPlayer.s1data, "5@120@7@null");
    EXPECT_EQ(login.bPlayer.s2data, "2@30@4@null");
    EXPECT_EQ(login.bPlayer.diamond, 140);
    EXPECT_EQ(login.bPlayer.uid, "device-a-uid");
    // Nickname and score were not part of the registration. They come from the score save made
    // under device-a-uid, which shows that an account and its ranking entry are joined by the uid.
    EXPECT_EQ(login.bPlayer.gameNick, "Wanderer");
    EXPECT_EQ(login.bPlayer.score, 900);
    EXPECT_EQ(login.bPlayer.password, password);
    EXPECT_FALSE(login.bPlayer.accessToken.empty());
    // A login issues a new access token; getting the one from the registration again would fail
    // here.
    EXPECT_NE(login.bPlayer.accessToken, r.accessToken);

    // Sets s1data and s5data but leaves s2data alone. An update replaces the stored progress as a
    // whole and does not merge it, so after the next login s2data is empty and the earlier value
    // is gone. A client must send all its progress each time.
    ZorvellaPlayer up;
    up.email = "traveller@example.com";
    up.password = password;
    up.uid = "device-a-uid";
    up.diamond = 75;
    up.s1data = "6@141@0@gift-key";
    up.s5data = "1@3@2@null";
    EXPECT_EQ(remote(s.post(kAccount, "/api/buser/player/updatedata", toJsonText(up))).resultCode,
              ResultCodes::SUCCESS);

    RemoteData again =
        remote(s.post(kAccount, "/api/buser/player/login", playerJson(up.email, password)));
    ASSERT_EQ(again.resultCode, ResultCodes::LOGGED_IN_SUCCESSFULLY);
    EXPECT_EQ(again.bPlayer.s1data, "6@141@0@gift-key");
    EXPECT_EQ(again.bPlayer.s2data, "");
    EXPECT_EQ(again.bPlayer.s5data, "1@3@2@null");
    EXPECT_EQ(again.bPlayer.diamond, 75);
}

// Five clients register the same address at once. If checking for the address and storing it were
// two separate steps, two of them could both find it free, and registered would end above 1.
TEST_F(ServerTest, ConcurrentRegistrationsOfOneAddressHaveOneWinner) {
    // As many as the daily limit per address allows.
    constexpr int kThreads = 5;
    // Counted from several threads, hence atomic. The threads only count; the checks follow once
    // all have finished.
    std::atomic<int> registered{0}, taken{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Even numbers send the upper-case form and odd ones the lower-case form, so the race
            // is also between two spellings of one address. Each thread has its own uid, so the
            // requests clash on the address alone.
            Reply r = server_->post(kAccount, "/api/buser/player/newplayer",
                                    playerJson(i % 2 ? "race@example.com" : "RACE@example.com", "",
                                               "race-" + std::to_string(i)));
            RemoteData d;
            fromJson(r.body, d);
            if (d.resultCode == ResultCodes::USER_REGISTERED_SUCCESSFULLY)
                ++registered;
            else if (d.resultCode == ResultCodes::EMAIL_ALERADY_EXISTS)
                ++taken;
            else
                ++other;
        });
    // Must come before the counters are read, and a std::thread destroyed while still joinable
    // would end the whole program.
    for (auto& t : threads) t.join();
    EXPECT_EQ(registered.load(), 1);
    EXPECT_EQ(taken.load(), kThreads - 1);
    EXPECT_EQ(other.load(), 0);
}

// Posts one message to everyone, one to the reader, one to somebody else and one general tip, then
// compares what the reader and a player without an account receive.
TEST_F(ServerTest, InboxHoldsTheAccountsMessagesAndEveryonesNewestFirst) {
    const ServerProcess& s = *server_;
    const std::string pw = registerPlayer(s, "reader@example.com");
    ASSERT_EQ(s.command({"inbox", "post", "--everyone", "--subject", "Welcome", "--message",
                         "New houses are out", "--date", "20.12.2026"})
                  .exitCode,
              0);
    // Posted after the welcome message, so it has to come first in the inbox. The capital letter
    // in the address checks that the operator's spelling need not match the stored one.
    ASSERT_EQ(s.command({"inbox", "post", "--to", "Reader@example.com", "--subject", "Thanks",
                         "--message", "We read your note"})
                  .exitCode,
              0);
    ASSERT_EQ(s.command({"inbox", "post", "--to", "other@example.com", "--subject", "Private",
                         "--message", "Not for the reader"})
                  .exitCode,
              0);
    ASSERT_EQ(s.command({"depot", "post", "--subject", "Did you know", "--message",
                         "Hints cost diamonds"})
                  .exitCode,
              0);

    RemoteData mine = remote(
        s.post(kAccount, "/api/binteraction/get/inbox", playerJson("reader@example.com", pw)));
    ASSERT_EQ(mine.resultCode, ResultCodes::SUCCESS);
    // At least two and not exactly two, because the server is shared and another test could add a
    // message to everyone. Asserting the size also keeps the indexed reads below in range.
    ASSERT_GE(mine.inboxItems.size(), 2u);
    EXPECT_EQ(mine.inboxItems[0].subject, "Thanks");
    EXPECT_EQ(mine.inboxItems[1].subject, "Welcome");
    EXPECT_EQ(mine.inboxItems[1].date, "20.12.2026");
    EXPECT_GT(mine.inboxItems[0].id, mine.inboxItems[1].id);
    for (const auto& m : mine.inboxItems) EXPECT_NE(m.subject, "Private");
    ASSERT_FALSE(mine.bilgiItems.empty());
    EXPECT_EQ(mine.bilgiItems[0].subject, "Did you know");
    EXPECT_EQ(mine.bilgiItems[0].message, "Hints cost diamonds");

    // The pair nomail and nopassword is accepted as a player without an account. Such a player
    // gets the messages to everyone and the tips, but nothing addressed to a single player.
    RemoteData anyone =
        remote(s.post(kAccount, "/api/binteraction/get/inbox", playerJson("nomail", "nopassword")));
    ASSERT_EQ(anyone.resultCode, ResultCodes::SUCCESS);
    for (const auto& m : anyone.inboxItems) {
        EXPECT_NE(m.subject, "Thanks");
        EXPECT_NE(m.subject, "Private");
    }
    EXPECT_FALSE(anyone.bilgiItems.empty());

    // The operator reads contact messages with their address and balance.
    ASSERT_EQ(s.post(kAccount, "/api/buser/comment",
                     R"({"email":"Reader@example.com","comment":"Stuck on house 4","diamond":33})")
                  .status,
              200);
    auto list = s.command({"comments", "list"});
    EXPECT_EQ(list.exitCode, 0);
    // The message was sent with a capital R, so the lower-case address here shows that contact
    // messages store it in the same form as accounts do.
    EXPECT_NE(list.out.find("reader@example.com (33 diamonds"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Stuck on house 4"), std::string::npos) << list.out;
}

TEST_F(ServerTest, OperatorValuesReachTheStartRecordAndTheRemoteDocument) {
    const ServerProcess& s = *server_;
    // These commands run while the server is up, and the values are expected in its next answers
    // without a restart.
    EXPECT_EQ(s.command({"config", "set", "diamondIpucuCost", "30"}).exitCode, 0);
    EXPECT_EQ(s.command({"config", "set", "isPrivateAdsActive", "1"}).exitCode, 0);
    EXPECT_EQ(s.command({"config", "set", "bfly_target", "70"}).exitCode, 0);
    EXPECT_EQ(s.command({"config", "set", "mainrewardperiod", "12"}).exitCode, 0);
    // Exit code 2 stands for a refused setting: first a key the server does not know, then a word
    // where a number is needed.
    EXPECT_EQ(s.command({"config", "set", "no_such_key", "1"}).exitCode, 2);
    EXPECT_EQ(s.command({"config", "set", "newmain", "one"}).exitCode, 2);

    RemoteData d = remote(s.get(kGame, "/api/basic/start/get"));
    EXPECT_EQ(d.diamondIpucuCost, 30);
    EXPECT_EQ(d.isPrivateAdsActive, 1);
    // The account API's answers carry the same record.
    RemoteData viaAccount =
        remote(s.post(kAccount, "/api/binteraction/get/inbox", playerJson("nomail", "nopassword")));
    EXPECT_EQ(viaAccount.diamondIpucuCost, 30);

    // Operator values go to one of two places. The diamond cost set above belongs to the start
    // record and must not appear in this document, while bfly_target and mainrewardperiod are read
    // from here.
    auto doc = parseJson(s.get(kGame, "/api/config/remote").body);
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_EQ(doc->value("bfly_target", 0), 70);
    EXPECT_EQ(doc->value("mainrewardperiod", 0), 12);
    EXPECT_FALSE(doc->contains("diamondIpucuCost"));

    // Also puts the shared server back as it was: the start record test expects this value to be 0
    // and would fail if it ran after this one with 30 still set.
    EXPECT_EQ(s.command({"config", "unset", "diamondIpucuCost"}).exitCode, 0);
    EXPECT_EQ(remote(s.get(kGame, "/api/basic/start/get")).diamondIpucuCost, 0);
}

TEST_F(ServerTest, AnalyticsBatchResentIsStoredOnce) {
    const ServerProcess& s = *server_;
    // Gives the event time in the three forms the server has to read: as ISO text, in seconds and
    // in milliseconds. The second event also carries a session member that the others lack, which
    // must not make the batch fail.
    const std::string batch =
        R"({"batch":"dev1-0001","events":[)"
        R"({"name":"level_up","time":"2026-12-21T08:00:00Z","params":{"level":2},"uid":"u9"},)"
        R"({"name":"level_up","time":1797897600,"params":{},"uid":"u9","session":4},)"
        R"({"name":"gift_taken","time":1797897600000,"params":{"amount":5},"uid":"u9"}]})";
    // The second round is what a client does when the first answer got lost. It has to be told
    // SUCCESS again, or it would keep resending, while the batch name lets the server leave the
    // events uncounted.
    for (int i = 0; i < 2; ++i) {
        Reply r = s.post(kGame, "/api/analytics/events", batch);
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(remote(r).resultCode, ResultCodes::SUCCESS);
    }
    auto report = s.command({"analytics", "report"});
    ASSERT_EQ(report.exitCode, 0);
    // 1797897600 is 2026-12-22 00:00 UTC, in seconds and in milliseconds.
    EXPECT_NE(report.out.find("2026-12-21  level_up  1"), std::string::npos) << report.out;
    // The two level_up events fall on different days, so each day has its own line with a count of
    // 1. Storing the batch twice would turn these counts into 2.
    EXPECT_NE(report.out.find("2026-12-22  level_up  1"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("2026-12-22  gift_taken  1"), std::string::npos) << report.out;
    auto stats = s.command({"stats"});
    EXPECT_NE(stats.out.find("analytics batches"), std::string::npos);
}

// Saves more versions than are kept, checks which ones remain, then restores one and loads it as
// the game would.
TEST_F(ServerTest, ProgressVersionsCanBeShownAndRestored) {
    const ServerProcess& s = *server_;
    const std::string pw = registerPlayer(s, "restore@example.com", "restore-uid");
    for (int i = 1; i <= 24; ++i) {
        ZorvellaPlayer up;
        up.email = "restore@example.com";
        up.password = pw;
        up.uid = "restore-uid";
        up.diamond = i;
        // The counter goes into both the diamonds and the progress text, so the loaded record
        // tells which update it came from and whether its parts belong together.
        up.s1data = std::to_string(i) + "@1@0@null";
        ASSERT_EQ(
            remote(s.post(kAccount, "/api/buser/player/updatedata", toJsonText(up))).resultCode,
            ResultCodes::SUCCESS);
    }
    // Versions: 1 at registration, 2..25 from the updates; 25 is current, 20 are kept.
    auto show = s.command({"players", "show", "restore@example.com"});
    ASSERT_EQ(show.exitCode, 0) << show.out;
    EXPECT_NE(show.out.find("current progress (version 25)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("20 kept version(s)"), std::string::npos) << show.out;
    // The kept versions are 5 to 24, which makes 20, and 25 is the current one. Version 4 is thus
    // the newest that has been dropped; checking both sides of that edge catches a count that is
    // off by one.
    EXPECT_NE(show.out.find("version 5,"), std::string::npos);
    EXPECT_EQ(show.out.find("version 4,"), std::string::npos);

    // Version 11 held the 10th update.
    ASSERT_EQ(s.command({"players", "restore", "restore@example.com", "11"}).exitCode, 0);
    RemoteData login =
        remote(s.post(kAccount, "/api/buser/player/login", playerJson("restore@example.com", pw)));
    EXPECT_EQ(login.bPlayer.s1data, "10@1@0@null");
    EXPECT_EQ(login.bPlayer.diamond, 10);
    // Version 2 is no longer kept, so the restore is refused with exit code 1 and cannot bring
    // back old data.
    EXPECT_EQ(s.command({"players", "restore", "restore@example.com", "2"}).exitCode, 1);
}

TEST_F(ServerTest, RankingFetchGivesBothBoardsAndTheNicknameHeld) {
    const ServerProcess& s = *server_;
    ResultData first = ranks(s.post(kGame, "/api/basic/zv/save", scoreJson("nick-a", 50, "Sam")));
    EXPECT_EQ(first.nick, "Sam");
    // A taken nickname gets a number; the answer says which one is held.
    ResultData second =
        ranks(s.post(kGame, "/api/basic/zv/save", scoreJson("nick-b", 40, " sam ")));
    // The spaces are trimmed first, then "sam" clashes with "Sam" because letter case does not
    // count. The number is added to the name as this player typed it, so the result is sam2 and
    // not Sam2.
    EXPECT_EQ(second.nick, "sam2");
    ResultData fetched = ranks(s.get(kGame, "/api/basic/zv/start/get/nick-b"));
    EXPECT_EQ(fetched.resultCode, ResultCodes::SUCCESS);
    EXPECT_EQ(fetched.nick, "sam2");
    EXPECT_EQ(fetched.score, 40);
    // Only a lower bound, since scores saved by other tests of the suite are on the same boards
    // and move the exact rank.
    EXPECT_GE(fetched.general.rank, 1);
    EXPECT_GE(fetched.weekly.rank, 1);
    EXPECT_FALSE(fetched.general.top10.empty());
    EXPECT_FALSE(fetched.weekly.top10.empty());
    // The game percent-encodes the uid; a query is no part of the path.
    ResultData encoded = ranks(s.get(kGame, "/api/basic/zv/start/get/nick%2Db?from=menu"));
    // The code %2D is a hyphen, so this path names nick-b once decoded. Treating the query as part
    // of the uid would look up a stranger and return no sam2.
    EXPECT_EQ(encoded.nick, "sam2");
    EXPECT_EQ(encoded.general.rank, fetched.general.rank);
}

// What a client sends, byte for byte, on one connection to the game port; everything the
// server sends back until it has given `answers` answers or closed the connection.
struct RawExchange {
    std::string received;
    // True only when the server closed the connection in order. A receive that timed out or failed
    // leaves it false, so a server that merely stays silent does not pass as one that closed.
    bool closed = false;
};

// Counts the answers that have arrived in full. Each one is a header block up to the first empty
// line plus as many body bytes as its Content-Length says. If the headers end at position 100 and
// the length is 20, the text needs 124 bytes, and the next answer starts at 124.
std::size_t completeAnswers(const std::string& text) {
    std::size_t n = 0, at = 0;
    for (;;) {
        auto end = text.find("\r\n\r\n", at);
        if (end == std::string::npos) return n;
        // Stays 0 for an answer without the header, such as 100 Continue, which therefore counts
        // as an answer of its own.
        std::size_t length = 0;
        auto cl = text.find("Content-Length: ", at);
        // The header must lie before the end of this block, or the length of the following answer
        // would be taken for this one. The 16 skips the name, the colon and the space; stoul then
        // stops at the line end.
        if (cl != std::string::npos && cl < end) length = std::stoul(text.substr(cl + 16));
        if (text.size() < end + 4 + length) return n;
        at = end + 4 + length;
        ++n;
    }
}

// Sends the parts over a plain socket, because an HTTP client library would not send malformed or
// half-finished requests. With answers set to 0 it reads until the server closes; otherwise it
// stops as soon as that many answers are complete.
RawExchange exchange(int port, const std::vector<std::string>& sends, std::size_t answers) {
    RawExchange r;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Five seconds without data end a receive, so a server that does not answer fails the test
    // instead of hanging it.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return r;
    }
    char buf[65536];
    // After each part but the last, the loop waits until a complete header block has come in. It
    // looks at all that was received so far, so the first block also satisfies the waits of later
    // parts.
    for (std::size_t i = 0; i < sends.size(); ++i) {
        ::send(fd, sends[i].data(), sends[i].size(), MSG_NOSIGNAL);
        // Between the parts: wait for the interim answer the client asked for.
        while (i + 1 < sends.size() && r.received.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(fd, buf, sizeof buf, 0);
            if (got <= 0) break;
            r.received.append(buf, static_cast<std::size_t>(got));
        }
    }
    while (completeAnswers(r.received) < answers || answers == 0) {
        ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        if (got <= 0) {
            // A result of 0 means that the other side closed; a negative one is a timeout or an
            // error.
            r.closed = got == 0;
            break;
        }
        r.received.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return r;
}

TEST_F(ServerTest, SpeaksHttpOneOneAsClientsSendIt) {
    const int port = server_->gamePort();
    const std::string save = scoreJson("raw-uid", 7);
    const std::string length = std::to_string(save.size());
    {
        // Not HTTP at all: a JSON refusal, then the connection is closed.
        RawExchange r = exchange(port, {"HELLO THERE\r\n\r\n"}, 0);
        // rfind with position 0 finds the text only at the very start, so this reads as "begins
        // with".
        EXPECT_EQ(r.received.rfind("HTTP/1.1 400", 0), 0u) << r.received;
        EXPECT_NE(r.received.find("\"resultCode\":" + std::to_string(ResultCodes::BAD_FORMAT)),
                  std::string::npos)
            << r.received;
        EXPECT_TRUE(r.closed);
    }
    {
        // A client that asks leave to send its body gets it, then its answer.
        RawExchange r = exchange(port,
                                 {"POST /api/basic/zv/save HTTP/1.1\r\nHost: x\r\n"
                                  "Content-Type: application/json\r\nExpect: 100-continue\r\n"
                                  "Content-Length: " +
                                      length + "\r\n\r\n",
                                  save},
                                 2);
        // The interim answer must come first. It is also the first of the 2 answers asked for, so
        // asking for 1 would end the exchange before the real reply.
        EXPECT_EQ(r.received.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << r.received;
        EXPECT_NE(r.received.find("HTTP/1.1 200 OK"), std::string::npos) << r.received;
        EXPECT_NE(r.received.find("\"uid\":\"raw-uid\""), std::string::npos);
    }
    {
        // Requests sent back to back on one connection are answered in order, a save that
        // waits for its write included.
        const std::string start = "GET /api/basic/start/get HTTP/1.1\r\nHost: x\r\n\r\n";
        // All three requests go out in a single send, so the server may have the two reads in hand
        // while the save is still being written.
        RawExchange r = exchange(port,
                                 {"POST /api/basic/zv/save HTTP/1.1\r\nHost: x\r\n"
                                  "Content-Length: " +
                                  length + "\r\n\r\n" + save + start + start},
                                 3);
        ASSERT_EQ(completeAnswers(r.received), 3u) << r.received;
        auto first = r.received.find("\"uid\":\"raw-uid\"");
        auto second = r.received.find("systemTime2");
        EXPECT_NE(first, std::string::npos);
        // The uid comes from the save's answer and systemTime2 from the start record. Finding the
        // uid first shows that the quick reads did not overtake the save.
        EXPECT_LT(first, second);
    }
    {
        // HTTP/1.0 without keep-alive: one answer, then the server closes.
        RawExchange r = exchange(port, {"GET /api/basic/start/get HTTP/1.0\r\n\r\n"}, 0);
        EXPECT_EQ(r.received.rfind("HTTP/1.0 200 OK", 0), 0u) << r.received;
        EXPECT_TRUE(r.closed);
    }
    {
        // A declared body over the limit is refused before it is read.
        RawExchange r = exchange(port,
                                 {"POST /api/basic/zv/save HTTP/1.1\r\nHost: x\r\n"
                                  "Content-Length: 10000000\r\n\r\n"},
                                 1);
        // The request declares 10000000 bytes but sends none of them. A server that waited for the
        // body would send nothing, and the exchange would end with an empty text after its
        // timeout.
        EXPECT_EQ(r.received.rfind("HTTP/1.1 413", 0), 0u) << r.received;
    }
}

// Each of these needs a server of its own.
TEST(ServerProcessTest, AnsweredSavesSurviveSigkillAndSigtermStopsCleanly) {
    // A server of its own, because it gets killed and because the ranks below are exact only when
    // no other scores exist.
    ServerProcess s;
    ASSERT_TRUE(s.start());
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(
            s.post(kGame, "/api/basic/zv/save", scoreJson("k" + std::to_string(i), 10 * i)).status,
            200);
    const std::string pw = registerPlayer(s, "durable@example.com", "k1");
    ZorvellaPlayer up;
    up.email = "durable@example.com";
    up.password = pw;
    up.uid = "k1";
    up.s1data = "9@200@3@null";
    ASSERT_EQ(remote(s.post(kAccount, "/api/buser/player/updatedata", toJsonText(up))).resultCode,
              ResultCodes::SUCCESS);
    // Comes straight after the last answer, leaving no time for a delayed write. What was answered
    // has to be on disk already.
    s.kill();

    ASSERT_TRUE(s.start());
    for (int i = 0; i < 40; ++i) {
        ResultData r = ranks(s.get(kGame, "/api/basic/zv/start/get/k" + std::to_string(i)));
        EXPECT_EQ(r.score, 10 * i);
        // The scores are 0 to 390 in steps of 10, so the highest number leads: k39 with 390 has
        // rank 1, and k0 with 0 has rank 40. One lost save would shift the ranks of those below
        // it.
        EXPECT_EQ(r.general.rank, 40 - i);
    }
    EXPECT_EQ(
        remote(s.post(kAccount, "/api/buser/player/login", playerJson("durable@example.com", pw)))
            .bPlayer.s1data,
        "9@200@3@null");
    EXPECT_EQ(s.stop(), 0);
    const std::string log = s.log();
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos);
    // The line about SIGTERM does not contain this word, so a second message is needed: one marks
    // the begin of the shutdown, the other its end.
    EXPECT_NE(log.find("stopped"), std::string::npos);
}

// The access line of a request is written once its answer is out. Two requests on one
// connection: when the second is answered the first one's line was written, and it must be
// in the file even if the server dies the next moment.
TEST(ServerProcessTest, AccessLinesOfServedRequestsSurviveSigkill) {
    ServerProcess s;
    ASSERT_TRUE(s.start());
    httplib::Client c("127.0.0.1", s.gamePort());
    // Keeps both requests on one connection. With a connection for each, the second answer would
    // say nothing about whether the first request's line was written.
    c.set_keep_alive(true);
    auto first = c.Post("/api/basic/zv/save", scoreJson("logged-1", 5), "application/json");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    auto second = c.Get("/api/basic/start/get");
    ASSERT_TRUE(second);
    s.kill();
    const std::string log = s.log();
    EXPECT_NE(log.find("POST /api/basic/zv/save 200"), std::string::npos) << log;
}

TEST(ServerProcessTest, DailyLimitsPerAddressAndPerEmailAndSaveRate) {
    // The settings are passed as the text of JSON members, without the outer braces. The low
    // limits let a few requests reach each of them.
    ServerProcess s(R"("registrationsPerAddress": 3, "loginsPerEmail": 2, "commentsPerEmail": 1, )"
                    R"("scoreSavesPerMinute": 3)");
    ASSERT_TRUE(s.start());
    // Three different email addresses use up the limit of 3, and the fourth is refused although it
    // is new. This limit therefore counts registrations across emails, unlike the login and
    // comment limits below.
    for (int i = 0; i < 3; ++i) registerPlayer(s, "limit" + std::to_string(i) + "@example.com");
    EXPECT_EQ(remote(s.post(kAccount, "/api/buser/player/newplayer",
                            playerJson("limit9@example.com", "")))
                  .resultCode,
              ResultCodes::DAILY_LIMIT_EXCEEDED);

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(remote(s.post(kAccount, "/api/buser/player/login",
                                playerJson("limit0@example.com", "wrong")))
                      .resultCode,
                  ResultCodes::NO_SUCH_USER);
    // Failed logins count as well: two wrong passwords use up the limit of 2, and the third try is
    // refused before it can tell anything about the password.
    EXPECT_EQ(remote(s.post(kAccount, "/api/buser/player/login",
                            playerJson("limit0@example.com", "wrong")))
                  .resultCode,
              ResultCodes::DAILY_LIMIT_EXCEEDED);

    const char* note = R"({"email":"talker@example.com","comment":"hello"})";
    EXPECT_EQ(remote(s.post(kAccount, "/api/buser/comment", note)).resultCode,
              ResultCodes::SUCCESS);
    EXPECT_EQ(remote(s.post(kAccount, "/api/buser/comment", note)).resultCode,
              ResultCodes::DAILY_LIMIT_EXCEEDED);

    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(
            ranks(s.post(kGame, "/api/basic/zv/save", scoreJson("fast", i, "Quick"))).resultCode,
            ResultCodes::SUCCESS);
    // Over the rate the score is not taken, but the boards and the nickname still come back.
    ResultData held = ranks(s.post(kGame, "/api/basic/zv/save", scoreJson("fast", 999)));
    EXPECT_EQ(held.resultCode, ResultCodes::DAILY_LIMIT_EXCEEDED);
    EXPECT_EQ(held.nick, "Quick");
    // The saves 1, 2 and 3 were taken and 999 was not, so the stored score is still 3. The refused
    // save carried no nickname, so Quick in the answer comes from the server's data.
    EXPECT_EQ(held.score, 3);
}

TEST(ServerProcessTest, AccessLogHasOneLinePerRequestAndNoSecrets) {
    ServerProcess s;
    ASSERT_TRUE(s.start());
    const std::string pw = registerPlayer(s, "secret-keeper@example.com", "log-uid");
    RemoteData login = remote(
        s.post(kAccount, "/api/buser/player/login", playerJson("secret-keeper@example.com", pw)));
    ASSERT_EQ(login.resultCode, ResultCodes::LOGGED_IN_SUCCESSFULLY);
    s.post(kAccount, "/api/buser/comment",
           R"({"email":"secret-keeper@example.com","comment":"a very private remark"})");
    s.get(kGame, "/api/basic/zv/start/get/log-uid");
    // Stopping first makes sure that the lines of the requests above are in the log before it is
    // read.
    ASSERT_EQ(s.stop(), 0);

    const std::string log = s.log();
    EXPECT_NE(log.find("POST /api/buser/player/newplayer 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/buser/player/login 200"), std::string::npos) << log;
    // The log shows the pattern of the path and not the uid that was asked for, since a uid in the
    // path would otherwise end up in the file.
    EXPECT_NE(log.find("GET /api/basic/zv/start/get/{uid} 200"), std::string::npos) << log;
    // Covers what the requests and answers above carried: the issued password, both tokens, the
    // text of the message and the uid.
    for (const std::string& secret : {pw, login.bPlayer.accessToken, login.bPlayer.refreshToken,
                                      std::string("a very private remark"), std::string("log-uid")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST(ServerProcessTest, ContentPublishRaisesOnlyChangedVersionsAndRefusesBrokenFiles) {
    ServerProcess s;
    ASSERT_TRUE(s.start());
    // A small folder with just two content files, so it is known which versions may change and
    // which must stay 0.
    const fs::path dir = fs::path(s.dataDir()) / "built";
    fs::create_directories(dir);
    fs::copy_file(fs::path(contentDir()) / "zorvellaData.json", dir / "zorvellaData.json");
    fs::copy_file(fs::path(contentDir()) / "zorvellaData2EN.json", dir / "zorvellaData2EN.json");
    ASSERT_EQ(s.command({"content", "publish", dir.string()}).exitCode, 0);
    RemoteData d = remote(s.get(kGame, "/api/basic/start/get"));
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.version2En, 1);
    // This file was not in the folder, so it has no version yet; the second English file next to
    // it has reached 1.
    EXPECT_EQ(d.versionEn, 0);

    std::ifstream in(dir / "zorvellaData2EN.json", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    Reply file = s.get(kAccount, "/zvane/zorvellaDataEnc2En.json");
    EXPECT_EQ(file.status, 200);
    // The content is served under another name than the one it was built with, but its bytes must
    // be the same. The file is read in binary mode for that reason.
    EXPECT_EQ(file.body, bytes.str());

    // The Turkish file changes, the English one does not.
    fs::copy_file(fs::path(contentDir()) / "zorvellaDataEN.json", dir / "zorvellaData.json",
                  fs::copy_options::overwrite_existing);
    auto again = s.command({"content", "publish", dir.string()});
    ASSERT_EQ(again.exitCode, 0) << again.out;
    // The name zorvellaData.json now holds other content, so its version goes from 1 to 2. The
    // English file has the same bytes as before and stays at 1, which spares the players a
    // needless download.
    EXPECT_NE(again.out.find("zorvellaDataEnc.json version 2 (new)"), std::string::npos)
        << again.out;
    d = remote(s.get(kGame, "/api/basic/start/get"));
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.version2En, 1);

    // A broken file stops the whole publish.
    std::ofstream(dir / "zorvellaData2.json") << "not base64 content";
    EXPECT_NE(s.command({"content", "publish", dir.string()}).exitCode, 0);
    // The version is still 0, so the broken file did not reach the players even though the command
    // found it next to two good ones.
    EXPECT_EQ(remote(s.get(kGame, "/api/basic/start/get")).version2, 0);
}

TEST(ServerProcessTest, ServesHttpsWhenTheSettingsNameACertificateAndKey) {
    // A writable array and not a string constant, because mkdtemp puts the chosen name over the X
    // characters.
    char tmpl[] = "/tmp/qm-tls-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // Makes a self-signed certificate for one day with a key that has no passphrase, so the server
    // can start without being asked for one. The machine that runs the tests needs the openssl
    // command.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    {
        // The raw pieces and the two paths join into two JSON members. Each path stands between
        // the quote that ends one piece and the one that starts the next.
        ServerProcess s(R"("tlsCertFile": ")" + cert + R"(", "tlsKeyFile": ")" + key + "\"");
        ASSERT_TRUE(s.start());
        Reply r = s.getTls(kGame, "/api/basic/start/get");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(remote(r).resultCode, ResultCodes::SUCCESS);
        EXPECT_EQ(s.getTls(kAccount, "/api/basic/start/get").status, 200);
        // Plain HTTP gets no answer from a TLS port.
        EXPECT_NE(s.get(kGame, "/api/basic/start/get").status, 200);
        EXPECT_EQ(s.stop(), 0);
    }
    {
        // A key that does not fit stops the start with a reason instead of serving plain HTTP.
        ServerProcess s(R"("tlsCertFile": ")" + cert + R"(", "tlsKeyFile": ")" + cert + "\"");
        // The certificate is given in place of the key here, so the file exists and can be read
        // but holds no private key.
        EXPECT_FALSE(s.start());
    }
    // The blocks above end the life of both servers before the folder with their certificate and
    // key is removed.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qm
