// House-ad creatives published by the operator and served on the game API of the real
// quillmere-server, started on free ports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/json/json_record.hpp"
#include "net/records/house_ad_list.hpp"
#include "server/server_process.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ServerProcess;

// Runs the operator's ads command beside a live server and checks over HTTP what the game API then
// serves. Each test starts its own server; publish() writes a JSON file and returns the command's
// exit code, and served() fetches and parses the current list. A change made by the command
// reaches the server only on a later request, so tests wait for it with servedVersion(). Version
// numbers build up within a test, so the order of its publishes matters.
constexpr bool kAccount = true;
constexpr bool kGame = false;

const char* const kGood = R"({"creatives": [
  {"title": {"EN": "Daily puzzles", "DE": "Tägliche Rätsel"}, "picture": "art/stamps/paris.svg",
   "link": "https://quillmere.example/daily", "length": 12, "feature": "daily"},
  {"title": "Twenty levels", "picture": "art/houses/house07.svg", "length": 8}
]})";

class HouseAdsPublishTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    int publish(const std::string& json) {
        const fs::path file = fs::path(server.dataDir()) / "ads.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the command opens it.
        std::ofstream(file) << json;
        return server.command({"ads", "publish", file.string()}).exitCode;
    }
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. An
    // answer that does not parse fails the test and yields a default list.
    HouseAdList served() {
        const auto r = server.get(kGame, "/api/ads/house");
        EXPECT_EQ(r.status, 200) << r.body;
        std::string error;
        auto list = HouseAdList::parse(r.body, error);
        EXPECT_TRUE(list) << error << " in " << r.body;
        return list ? *list : HouseAdList{};
    }
    // The server rereads the store on the next request after a change by another process.
    HouseAdList servedVersion(int version) {
        HouseAdList l;
        // Up to 100 requests with no pause between them. If the version never comes, the last list
        // read is returned, so callers have to check the version themselves.
        for (int i = 0; i < 100; ++i)
            if ((l = served()).version == version) break;
        return l;
    }

    ServerProcess server;
};

TEST_F(HouseAdsPublishTest, PublishedCreativesAreServedWithTheirVersion) {
    // Before any publish: an empty list, so the game shows its own.
    HouseAdList none = served();
    EXPECT_EQ(none.version, 0);
    EXPECT_TRUE(none.creatives.empty());

    ASSERT_EQ(publish(kGood), 0);
    HouseAdList first = servedVersion(1);
    ASSERT_EQ(first.version, 1);
    ASSERT_EQ(first.creatives.size(), 2u);
    EXPECT_EQ(first.creatives[0].titleIn("DE"), "Tägliche Rätsel");
    // The first creative has only EN and DE titles, so TR falls back to the English one.
    EXPECT_EQ(first.creatives[0].titleIn("TR"), "Daily puzzles");
    EXPECT_EQ(first.creatives[0].feature, "daily");
    EXPECT_EQ(first.creatives[0].length, 12);
    // A title given as plain text answers for every language asked here.
    EXPECT_EQ(first.creatives[1].titleIn("RU"), "Twenty levels");

    // The same creatives with other spacing keep the version; a change raises it.
    auto spaced = parseJson(kGood)->dump(4);
    ASSERT_EQ(publish(spaced), 0);
    // rfind from position 0 returns 0 only when the output begins with this text; the comma keeps
    // version 10 from matching.
    EXPECT_EQ(server.command({"ads", "show"}).out.rfind("version 1,", 0), 0u);
    std::string changed = kGood;
    // 11 is the length of the text replaced. The first creative's length of 12 does not match the
    // search, so only the second changes.
    changed.replace(changed.find("\"length\": 8"), 11, "\"length\": 9");
    ASSERT_EQ(publish(changed), 0);
    EXPECT_EQ(servedVersion(2).creatives.at(1).length, 9);

    // Only the game API serves them, and only to GET.
    EXPECT_EQ(server.get(kAccount, "/api/ads/house").status, 404);
    EXPECT_EQ(server.post(kGame, "/api/ads/house", "{}").status, 405);

    // An empty list takes them back.
    ASSERT_EQ(publish(R"({"creatives": []})"), 0);
    // Third version: the first publish gave 1, the respaced one kept it, the changed one gave 2.
    HouseAdList back = servedVersion(3);
    EXPECT_EQ(back.version, 3);
    EXPECT_TRUE(back.creatives.empty());
}

TEST_F(HouseAdsPublishTest, AFaultyFileIsRefusedWholeAndNothingChanges) {
    ASSERT_EQ(publish(kGood), 0);
    ASSERT_EQ(servedVersion(1).version, 1);
    // Puts a valid creative ahead of the faulty one, so accepting just the good part would show up
    // as a new version.
    auto with = [](const std::string& creative) {
        return R"({"creatives": [{"title": "Fine", "length": 10}, )" + creative + "]}";
    };
    struct Case {
        const char* what;
        std::string json;
    };
    const Case cases[] = {
        {"not JSON", "{creatives:"},
        {"no list", R"({"ads": []})"},
        {"picture out of the asset folder",
         with(R"({"title": "x", "picture": "art/../../etc/passwd.svg"})")},
        {"picture not under art/", with(R"({"title": "x", "picture": "/etc/shadow.png"})")},
        {"picture of another kind", with(R"({"title": "x", "picture": "art/ui/run.sh"})")},
        {"link that runs script", with(R"j({"title": "x", "link": "javascript:alert(1)"})j")},
        {"link with a line break", with(R"({"title": "x", "link": "https://a.example/\nx"})")},
        {"no title", with(R"({"length": 10})")},
        {"empty title", with(R"({"title": ""})")},
        {"title in an unknown language", with(R"({"title": {"FR": "Bonjour"}})")},
        {"title per language not a text", with(R"({"title": {"EN": 5}})")},
        {"zero length", with(R"({"title": "x", "length": 0})")},
        {"length over two minutes", with(R"({"title": "x", "length": 121})")},
        {"unknown feature", with(R"({"title": "x", "feature": "casino"})")},
    };
    for (const Case& c : cases) EXPECT_EQ(publish(c.json), 1) << c.what;
    HouseAdList still = served();
    EXPECT_EQ(still.version, 1);
    EXPECT_EQ(still.creatives.size(), 2u);
    // An unreadable file exits with 1 like a faulty one; a missing argument exits with 2.
    EXPECT_EQ(server.command({"ads", "publish", "/no/such/file.json"}).exitCode, 1);
    EXPECT_EQ(server.command({"ads", "publish"}).exitCode, 2);
}

}  // namespace
}  // namespace qm
