// The start call against the real server: server time, tuning values, content download; and
// against a small server of the test's own for the answers the real one never gives.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/prefs/prefs.hpp"
#include "online/odd_server.hpp"
#include "online/online_fixture.hpp"
#include "persistence/content_codec.hpp"

namespace qm::test {

// The fixture header only declares this static pointer, so exactly one source file may define it;
// the other online tests link against this definition. RankingsTest replaces the suite set-up with
// an empty one, so there it stays null and own_ is used instead.
ServerProcess* OnlineTest::server_ = nullptr;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The time goes into the JSON unescaped, so it must hold no quote or backslash.
std::string startRecord(const std::string& time, int version, int versionEn) {
    return R"({"systemTime2":")" + time + R"(","version":)" + std::to_string(version) +
           R"(,"versionEn":)" + std::to_string(versionEn) +
           R"(,"diamondIpucuCost":35,"httpStatus":200,"resultCode":1000})";
}

}  // namespace

TEST_F(OnlineTest, StartCallBringsServerTimeAndTuningValues) {
    // Set before serverServes starts asking, so the store already holds both values while it waits
    // for the 30.
    ASSERT_EQ(server_->command({"config", "set", "diamondAdAmount", "1"}).exitCode, 0);
    ASSERT_TRUE(serverServes("diamondIpucuCost", 30));
    pointAtServer();
    startMain("EN");
    ASSERT_NE(net(), nullptr);
    ASSERT_TRUE(net()->dateOk);
    auto t = net()->serverTime();
    ASSERT_TRUE(t);
    EXPECT_LT(std::chrono::abs(*t - std::chrono::system_clock::now()), std::chrono::minutes(1));
    EXPECT_EQ(perm->diamondIpucuCost, 30);
    EXPECT_EQ(engine().prefs().getInt("diamondIpucuCost", 0), 30);
    // A value of 1 or less never replaces the stored one.
    EXPECT_EQ(perm->diamondAdAmount, 50);
    EXPECT_EQ(net()->requestsInFlight(), 0u);
    // The server lives for the whole suite, so a value left set here would reach the tests that
    // run after this one.
    server_->command({"config", "unset", "diamondIpucuCost"});
    server_->command({"config", "unset", "diamondAdAmount"});
}

TEST_F(OnlineTest, ComingBackToTheWindowAsksTheServerAgain) {
    ASSERT_TRUE(serverServes("diamondIpucuCost", 30));
    pointAtServer();
    startMain("EN");
    ASSERT_EQ(perm->diamondIpucuCost, 30);
    // The server now says 40 while the game holds 30, so a start call made too early would show in
    // the value.
    ASSERT_TRUE(serverServes("diamondIpucuCost", 40));
    // The first focus at launch is no return: nothing is asked.
    engine().windowBack();
    settle();
    EXPECT_EQ(net()->requestsInFlight(), 0u);
    EXPECT_EQ(perm->diamondIpucuCost, 30);
    // Minimised and restored, on the play screen: one start call, whose answer is applied.
    gm->startGame();
    advance(0.5);
    engine().windowAway();
    engine().windowBack();
    engine().windowBack();
    settle();
    settle();
    EXPECT_EQ(perm->diamondIpucuCost, 40);
    EXPECT_TRUE(net()->dateOk);
    EXPECT_EQ(net()->requestsInFlight(), 0u);
    server_->command({"config", "unset", "diamondIpucuCost"});
}

TEST_F(OnlineTest, PublishedContentIsDownloadedAndPlayedAtOnce) {
    pointAtServer();
    startMain("EN");
    ASSERT_TRUE(net()->dateOk);
    // Nothing newer than the shipped copy: nothing is downloaded.
    EXPECT_FALSE(engine().prefs().hasKey("zvqdataEN"));

    // The operator publishes an English file 1 whose first clue changed.
    auto decoded =
        ContentCodec::decode(readFile(perm->shippedContentPath(PermData::shippedFile(Lang::EN))));
    ASSERT_TRUE(decoded.houses) << decoded.error;
    HouseMap houses = *decoded.houses;
    houses[1][0].question = "A clue the operator just wrote";
    const fs::path dir = fs::path(server_->dataDir()) / "newcontent";
    fs::create_directories(dir);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // publish command reads the folder.
    std::ofstream(dir / "zorvellaDataEncEn.json") << ContentCodec::encode(houses);
    ASSERT_EQ(server_->command({"content", "publish", dir.string()}).exitCode, 0);

    // Compared with the version held before, because the suite's server keeps its published
    // content from test to test.
    const int before = perm->currentDataENVersion;
    net()->startUp();
    // The new version is known only from the start answer, so the download comes second; the two
    // waits let both finish.
    settle();
    settle();
    EXPECT_EQ(perm->currentDataENVersion, before + 1);
    EXPECT_EQ(engine().prefs().getInt(PermData::versionKey(Lang::EN), 0), before + 1);
    EXPECT_TRUE(engine().prefs().hasKey("zvqdataEN"));
    EXPECT_EQ(store->data.at(1).at(0).question, "A clue the operator just wrote");

    // The next launch plays the downloaded copy and asks for nothing more.
    restart();
    pointAtServer();
    startMain("EN");
    EXPECT_EQ(store->data.at(1).at(0).question, "A clue the operator just wrote");
    EXPECT_EQ(perm->currentDataENVersion, before + 1);
}

TEST_F(OnlineTest, UnreachableServerLeavesTheGameAsItWas) {
    pointAt(1, 1);  // nothing listens there: the connection is refused
    startMain("EN");
    EXPECT_FALSE(net()->dateOk);
    EXPECT_FALSE(net()->remoteData);
    EXPECT_FALSE(net()->serverTime());
    EXPECT_EQ(perm->diamondIpucuCost, 50);
    EXPECT_TRUE(onMainMenu());
}

TEST_F(OnlineTest, BadAnswersAreRejectedAndNothingHalfWrittenIsStored) {
    const std::string good = startRecord("23.12.2026 10:00:00", 1, 2);
    const std::string content =
        readFile(shippedContentDir() + "/" + PermData::shippedFile(Lang::EN));
    // Sound content must be longer than both filler bodies below, or the last case could be turned
    // down for its length alone.
    ASSERT_GT(content.size(), 1001u);
    struct Case {
        const char* what;
        int status;
        std::string start;
        int contentStatus;
        std::string body;
        // Whether dateOk holds at the end. A download that fails with 500 clears it even after a
        // good start answer, while a body that arrives with 200 but is no content leaves it set.
        bool timeKnown;
        bool stored;
    };
    // Each case spoils one part of a good exchange, so only that part can explain the refusal. The
    // last spoils nothing and shows that this same set-up does store content.
    const Case cases[] = {
        {"status 500", 500, good, 200, content, false, false},
        {"not JSON", 200, "<html>busy</html>", 200, content, false, false},
        {"truncated", 200, good.substr(0, good.size() / 2), 200, content, false, false},
        {"no valid time", 200, startRecord("2026-12-23 10:00:00", 1, 2), 200, content, false,
         false},
        {"impossible date", 200, startRecord("31.02.2026 10:00:00", 1, 2), 200, content, false,
         false},
        {"Turkish version 0", 200, startRecord("23.12.2026 10:00:00", 0, 2), 200, content, false,
         false},
        {"content of 1000 characters", 200, good, 200, std::string(1000, 'A'), true, false},
        {"content of 1001 characters that is not content", 200, good, 200, std::string(1001, 'A'),
         true, false},
        {"content failing with 500", 200, good, 500, content, false, false},
        {"sound content", 200, good, 200, content, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddServer odd;
        // The server's thread reads routes without a lock, so both are filled before startMain
        // lets the game ask.
        odd.routes["/api/basic/start/get"] = {c.status, c.start};
        odd.routes["/zvane/zorvellaDataEncEn.json"] = {c.contentStatus, c.body};
        pointAt(odd.port(), odd.port());
        restart();
        engine().prefs().deleteKey("zvqdataEN");
        // The good record offers English version 2, one above this, so a download is due. Key and
        // version are reset before startMain so that no case depends on the one before.
        engine().prefs().setInt(PermData::versionKey(Lang::EN), 1);
        startMain("EN");
        settle();
        EXPECT_EQ(net()->dateOk, c.timeKnown);
        EXPECT_EQ(engine().prefs().hasKey("zvqdataEN"), c.stored);
        // The version moves to 2 only together with the content; otherwise the game would count as
        // current without holding the new clues.
        EXPECT_EQ(engine().prefs().getInt(PermData::versionKey(Lang::EN), 0), c.stored ? 2 : 1);
        EXPECT_FALSE(store->data.empty());
        EXPECT_TRUE(onMainMenu());
    }
}

TEST_F(OnlineTest, ServerTimeParsesExactly) {
    using namespace std::chrono;
    auto t = NetworkManager::parseServerTime("05.03.2024 07:08:09");
    ASSERT_TRUE(t);
    // The day comes first, so 05.03 is 5 March, and the time is taken as UTC with no zone shift.
    EXPECT_EQ(*t, sys_days(year(2024) / 3 / 5) + hours(7) + minutes(8) + seconds(9));
    // Each field needs its full width and range, the separators must match, and nothing may follow
    // the seconds: hour 24 fails, and so does 29 February in 2023.
    for (const char* bad :
         {"5.03.2024 07:08:09", "05.03.2024 24:00:00", "29.02.2023 10:00:00", "05.03.2024T07:08:09",
          "05.03.2024 07:08:09Z", "", "aa.bb.cccc dd:ee:ff"})
        EXPECT_FALSE(NetworkManager::parseServerTime(bad)) << bad;
    // 2024 is a leap year, so the same day passes here, at the last second an ordinary day has.
    EXPECT_TRUE(NetworkManager::parseServerTime("29.02.2024 23:59:59"));
}

}  // namespace qm::test
