// House ads the operator published on the real server: fetched at launch, shown in the play
// screen's strip and video panel in the player's language, paying the video's diamonds, and
// kept for a launch that cannot reach the server.
#include <filesystem>
#include <fstream>

#include "online/online_fixture.hpp"
#include "services/admost_manager.hpp"
#include "services/ads/house_ad_network.hpp"

namespace qm::test {

namespace {

namespace fs = std::filesystem;

class OnlineHouseAdsTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        freshNetwork();
        // The rate-us prompt would cover the play screen at its questions.
        for (const char* k : {"RateScreenShowLevelAndroid1", "RateScreenShowLevelAndroid2",
                              "RateScreenShowLevelAndroid3"})
            remote->defaults[k] = -1;
    }
    // A network as a new launch of the game makes it: no creatives of its own.
    void freshNetwork() { house = &Services::setAds(std::make_unique<HouseAdNetwork>()); }
    void publish(const std::string& json, int version) {
        const fs::path file = fs::path(server_->dataDir()) / "house_ads.json";
        std::ofstream(file) << json;
        ASSERT_EQ(server_->command({"ads", "publish", file.string()}).exitCode, 0);
        const std::string want = "{\"version\":" + std::to_string(version) + ",";
        bool seen = false;
        for (int i = 0; i < 100 && !seen; ++i)
            seen = server_->get(false, "/api/ads/house").body.rfind(want, 0) == 0;
        ASSERT_TRUE(seen);
    }
    void play() {
        gm->startGame();
        settle();
    }
    HouseAdNetwork* house = nullptr;
};

const char* const kPublished = R"({"creatives": [{"title": {
    "EN": "Spring cup: solve ten clues this week",
    "DE": "Frühlingspokal: löse diese Woche zehn Rätsel",
    "TR": "Bahar kupası: bu hafta on soru çöz"},
  "picture": "art/ui/star.svg", "length": 6}]})";

TEST_F(OnlineHouseAdsTest, APublishedVideoIsShownAndPaysFiftyAndTheCopyServesWhenOffline) {
    publish(kPublished, 1);
    pointAtServer();
    startMain("EN");
    ASSERT_EQ(house->creatives().size(), 1u);
    play();
    EXPECT_EQ(text("@houseBanner/title"), "Spring cup: solve ten clues this week");

    const int before = perm->diamonds;
    ASSERT_TRUE(gm->get<AdmostManager>().isRewardedReady());
    tap("@ingameadbutton");
    ASSERT_TRUE(active("@houseAdPanel"));
    EXPECT_EQ(text("@houseAdPanel/card/title"), "Spring cup: solve ten clues this week");
    advance(5.5);
    EXPECT_EQ(perm->diamonds, before);
    advance(0.6);
    EXPECT_FALSE(active("@houseAdPanel"));
    EXPECT_EQ(perm->diamonds, before + 50);

    // A later launch that cannot reach the server shows the copy it kept, in its language.
    restart();
    freshNetwork();
    pointAt(1, 1);
    startMain("DE");
    play();
    EXPECT_EQ(text("@houseBanner/title"), "Frühlingspokal: löse diese Woche zehn Rätsel");

    // Taken back on the server: the next launch that hears it shows the game's own again.
    publish(R"({"creatives": []})", 2);
    restart();
    freshNetwork();
    pointAtServer();
    startMain("EN");
    ASSERT_FALSE(house->creatives().empty());
    for (const HouseCreative& c : house->creatives())
        EXPECT_NE(c.title, "Spring cup: solve ten clues this week");
    EXPECT_FALSE(fs::exists(engine().dataPath("house_ads.json")));
}

TEST_F(OnlineHouseAdsTest, AnUnusableAnswerOrKeptCopyFallsBackToTheShippedCreatives) {
    // A kept copy that was damaged on disk, and no server.
    std::ofstream(engine().dataPath("house_ads.json")) << "{\"creatives\": [{\"tit";
    freshNetwork();
    pointAt(1, 1);
    startMain("EN");
    ASSERT_FALSE(house->creatives().empty());
    EXPECT_EQ(house->creatives().front().title,
              "Twenty levels and six libraries of clues are waiting for you");
    play();
    EXPECT_TRUE(active("@houseBanner"));
}

}  // namespace
}  // namespace qm::test
