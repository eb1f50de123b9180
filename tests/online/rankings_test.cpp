// The rankings panel against the real server: the nickname first, the lists with the player's
// row, the request guard, the place arrows; and against a small server of the test's own for
// answers the real one never gives.
#include <algorithm>
#include <memory>

#include "engine/json/json_record.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/scroll_view.hpp"
#include "lang/language_manager.hpp"
#include "net/records/score_item.hpp"
#include "online/odd_server.hpp"
#include "online/online_fixture.hpp"
#include "ranks/rank_manager.hpp"
#include "ranks/score_manager.hpp"

namespace qm::test {

namespace {

constexpr Color kYellow = Color::rgb(255, 255, 0);

// Each test gets a server of its own, so its boards hold only the players the test made.
class RankingsTest : public OnlineTest {
  protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        OnlineTest::SetUp();
        own_ = std::make_unique<ServerProcess>();
        ASSERT_TRUE(own_->start());
        pointAt(own_->accountPort(), own_->gamePort());
    }
    void TearDown() override {
        // The game's connections close first, so the server has nothing left to wait for.
        OnlineTest::TearDown();
        own_.reset();
    }

    // Another player, saved straight to the server.
    void seed(const std::string& uid, const std::string& nick, int score) {
        ScoreItem item;
        item.uid = uid;
        item.nickn = nick;
        item.score = score;
        Reply r = own_->post(false, "/api/basic/zv/save", toJsonText(item));
        ASSERT_EQ(r.status, 200) << r.body;
    }
    // A player who passed the nickname panel in an earlier run.
    void knownPlayer(const std::string& nick, int score) {
        engine().prefs().setInt("nickSetted", 1);
        engine().prefs().setString("nick", nick);
        engine().prefs().setInt("score", score);
    }

    RankManager* ranks() { return gm->find<RankManager>(); }
    SceneObject* list() { return find("@scoreViewport/container"); }
    // One text of every row on show ("rank", "name" or "score"); the separator gives "|".
    std::vector<std::string> column(const char* child) {
        std::vector<std::string> out;
        SceneObject* c = list();
        if (!c) return out;
        for (const auto& row : c->children()) {
            if (row->isDestroyed()) continue;
            SceneObject* label = row->findPath(std::string("toppanel/") + child);
            out.push_back(label ? label->getComponent<Label>()->text() : "|");
        }
        return out;
    }
    SceneObject* row(size_t i) { return list() ? list()->child(i) : nullptr; }
    bool rowMarked(size_t i) {
        SceneObject* r = row(i);
        SceneObject* sel = r ? r->findPath("toppanel/selected") : nullptr;
        return sel && sel->activeSelf();
    }
    Color rowColour(size_t i) {
        SceneObject* r = row(i);
        SceneObject* panel = r ? r->findChild("toppanel") : nullptr;
        return panel ? panel->getComponent<Image>()->color() : Color{};
    }
    // A tap, and the answers of the requests it started.
    void press(const std::string& path) {
        ASSERT_TRUE(active(path)) << path << " is not on screen";
        tap(path);
        settle();
    }
    // Opens the rankings as the button does, panel and all.
    void openRankings() {
        press("@rankButton");
        advance(RankManager::kOpenDelay);
    }
    void typeNick(const std::string& nick) {
        find("@nickArea/InputField")->getComponent<InputField>()->setText(nick);
        press("@nickArea/kaydet");
    }
    Label* nickAlert() { return find("@nickArea/alert")->getComponent<Label>(); }
    // Ranking requests the game made since the last call.
    int rankRequests() {
        int n = 0;
        for (const std::string& line : Log::takeLines())
            if (line.find("/basic/zv/start/get/") != std::string::npos &&
                (line.find("***DATA GELDI") != std::string::npos ||
                 line.find("ERR:") != std::string::npos))
                ++n;
        return n;
    }

    std::unique_ptr<ServerProcess> own_;
};

}  // namespace

TEST(RankRows, ScoresAndNicknamesAreShortened) {
    struct ScoreCase {
        int score;
        const char* shown;
    };
    for (const ScoreCase& c :
         {ScoreCase{1234567, "1.2M"}, ScoreCase{1000000, "1.0M"}, ScoreCase{999999, "999.9k"},
          ScoreCase{15000, "15.0k"}, ScoreCase{2000, "2.0k"}, ScoreCase{1000, "1.0k"},
          ScoreCase{999, "999"}, ScoreCase{0, "0"}})
        EXPECT_EQ(RankManager::rowScore(c.score), c.shown) << c.score;
    EXPECT_EQ(RankManager::rowNick("Alexandrina_Bee"), "Alexandrina_");
    EXPECT_EQ(RankManager::rowNick("ShortNick1"), "ShortNick1");
    // Cut by letters, not bytes: no half letter at the end.
    EXPECT_EQ(RankManager::rowNick("ĞüşİöçĞüşİöçĞü"), "ĞüşİöçĞüşİöç");
}

TEST_F(RankingsTest, NicknameFirstThenTheListsWithThePlayersRowAndTheGuard) {
    seed("leader", "Alexandrina_Bee", 1234567);
    for (int i = 2; i <= 12; ++i)
        seed("seed" + std::to_string(i), "Player" + std::to_string(i), 20000 - i * 1000);
    engine().prefs().setInt("score", 500);
    startMain("EN");
    // The start-up's score save gave the first place ever: up arrow, on the menu too.
    EXPECT_EQ(text("@mainRankText"), "#13");
    EXPECT_TRUE(find("@upImg")->activeSelf());
    EXPECT_EQ(engine().prefs().getInt("rank", 0), 13);

    press("@rankButton");
    EXPECT_TRUE(active("@nickArea"));
    EXPECT_FALSE(active("@scoreboardArea"));
    EXPECT_FALSE(active("@nickArea/disabled"));

    typeNick("   ");
    EXPECT_EQ(nickAlert()->text(), LanguageManager::getTumAlanlariDoldur());
    EXPECT_EQ(nickAlert()->color(), kYellow);
    ResultData held;
    ASSERT_TRUE(fromJson(own_->get(false, "/api/basic/zv/start/get/" + perm->uid).body, held));
    EXPECT_EQ(held.nick, "");

    Log::takeLines();
    typeNick("Quillfan");
    EXPECT_FALSE(active("@nickArea"));
    EXPECT_TRUE(active("@scoreboardArea"));
    EXPECT_EQ(engine().prefs().getInt("nickSetted", 0), 1);
    EXPECT_EQ(engine().prefs().getString("nick"), "Quillfan");
    EXPECT_EQ(find("@nickArea/InputField")->getComponent<InputField>()->text(), "");
    // The answer of the nickname save is the list: no second request.
    EXPECT_EQ(rankRequests(), 0);

    const std::vector<std::string> ranksShown = {"1.", "2.", "3.",  "4.", "5.",  "6.",  "7.",
                                                 "8.", "9.", "10.", "|",  "11.", "12.", "13."};
    EXPECT_EQ(column("rank"), ranksShown);
    const std::vector<std::string> names = column("name");
    ASSERT_EQ(names.size(), ranksShown.size());
    EXPECT_EQ(names.front(), "Alexandrina_");
    EXPECT_EQ(names.back(), "Quillfan");
    EXPECT_EQ(column("score").front(), "1.2M");
    EXPECT_EQ(column("score").back(), "500");
    EXPECT_TRUE(rowMarked(13));
    EXPECT_FALSE(rowMarked(12));
    EXPECT_EQ(text("@setRankText"), "#13");
    EXPECT_EQ(text("@setPanelRankText"), "#13");
    // The list ends at the player's row once the rows stand.
    advance(0.3);
    ScrollView* scroll = find("@scoreScroll")->getComponent<ScrollView>();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.01f);

    // Just after that answer the guard holds: the weekly tab shows the board the game has.
    press("@weeklyButton");
    EXPECT_EQ(rankRequests(), 0);
    EXPECT_EQ(find("@weeklyButton")->color(), Color::rgb(255, 255, 255));
    EXPECT_EQ(find("@generalButton")->color(), Color::rgb(154, 154, 154));
    EXPECT_EQ(column("name").back(), "Quillfan");
    advance(RankManager::kUnblockSeconds);
    press("@generalButton");
    EXPECT_EQ(rankRequests(), 1);
    EXPECT_FALSE(active("@loadingScoreBoard"));

    press("@scoreboardArea/closeButton");
    EXPECT_FALSE(active("@scoreboardArea"));
}

TEST_F(RankingsTest, OpeningTwiceAsksOnceAndAgainAfterTheGuard) {
    knownPlayer("Regular", 40);
    startMain("EN");
    Log::takeLines();
    openRankings();
    EXPECT_TRUE(active("@scoreboardArea"));
    EXPECT_FALSE(active("@nickArea"));
    EXPECT_EQ(rankRequests(), 1);
    // A player alone on the board is among the leaders: the row is coloured, not marked.
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Regular", "|"}));
    EXPECT_EQ(rowColour(0), Color::rgb(171, 117, 68));
    EXPECT_FALSE(rowMarked(0));

    // The second opening shows what the game has and starts the guard.
    press("@scoreboardArea/closeButton");
    openRankings();
    EXPECT_EQ(rankRequests(), 0);
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Regular", "|"}));
    press("@scoreboardArea/closeButton");
    advance(RankManager::kUnblockSeconds - 1 - RankManager::kOpenDelay);
    openRankings();
    EXPECT_EQ(rankRequests(), 0);
    press("@scoreboardArea/closeButton");
    advance(1.0);
    openRankings();
    EXPECT_EQ(rankRequests(), 1);
}

TEST_F(RankingsTest, EverySaveAnswerMovesThePlaceWithItsArrow) {
    knownPlayer("Climber", 300);
    engine().prefs().setInt("rank", 150);
    seed("ahead", "Ahead", 1000);
    startMain("EN");
    // 150 before, 2 now: a better place.
    EXPECT_EQ(text("@mainRankText"), "#2");
    EXPECT_TRUE(find("@upImg")->activeSelf());
    EXPECT_FALSE(find("@downImg")->activeSelf());

    seed("third", "Third", 2000);
    gm->get<ScoreManager>().updateScore(true);
    settle();
    EXPECT_EQ(text("@mainRankText"), "#3");
    EXPECT_FALSE(find("@upImg")->activeSelf());
    EXPECT_TRUE(find("@downImg")->activeSelf());
    EXPECT_EQ(engine().prefs().getInt("rank", 0), 3);

    // The same place again leaves the arrow as it was.
    gm->get<ScoreManager>().updateScore(true);
    settle();
    EXPECT_EQ(text("@mainRankText"), "#3");
    EXPECT_TRUE(find("@downImg")->activeSelf());
}

TEST_F(RankingsTest, UnreachableServerKeepsTheLastBoardAndSaysSo) {
    knownPlayer("Offline", 10);
    startMain("EN");
    openRankings();
    ASSERT_EQ(column("name"), (std::vector<std::string>{"Offline", "|"}));
    const std::string board = engine().prefs().getString("scoreBoard");
    press("@scoreboardArea/closeButton");

    own_->kill();
    // The guard's opening, then the first one after it, which asks.
    openRankings();
    press("@scoreboardArea/closeButton");
    advance(RankManager::kUnblockSeconds);
    openRankings();
    EXPECT_TRUE(active("@scoreboardArea"));
    EXPECT_EQ(column("name"), (std::vector<std::string>{"Offline", "|"}));
    EXPECT_FALSE(active("@loadingScoreBoard"));
    EXPECT_TRUE(active("@failedScoreBoard"));
    EXPECT_EQ(text("@failedScoreBoard"), LanguageManager::getYuklenemedi());
    EXPECT_EQ(engine().prefs().getString("scoreBoard"), board);
    // A failed ranking request also drops the held start record, as every failed call does.
    EXPECT_FALSE(net()->remoteData);
    EXPECT_TRUE(onMainMenu());
}

TEST_F(RankingsTest, NicknameThatCannotBeSentLeavesThePanelReadyToTryAgain) {
    own_->kill();
    startMain("EN");
    press("@rankButton");
    typeNick("Lonely");
    EXPECT_TRUE(active("@nickArea"));
    EXPECT_FALSE(active("@scoreboardArea"));
    EXPECT_FALSE(active("@nickArea/disabled"));
    EXPECT_EQ(nickAlert()->text(), LanguageManager::getKayitYapilamadi());
    EXPECT_EQ(engine().prefs().getInt("nickSetted", 0), 0);
    EXPECT_EQ(engine().prefs().getString("nick", "unset"), "");

    // Back again, on new ports.
    ASSERT_TRUE(own_->start());
    net()->api = "http://127.0.0.1:" + std::to_string(own_->gamePort()) + "/api";
    typeNick("Lonely");
    EXPECT_FALSE(active("@nickArea"));
    EXPECT_TRUE(active("@scoreboardArea"));
    EXPECT_EQ(engine().prefs().getString("nick"), "Lonely");
}

TEST_F(RankingsTest, AnswersThatAreNoRankingLeaveTheStoredBoard) {
    OddServer odd;
    knownPlayer("Oddity", 10);
    engine().prefs().setString("uid", "device-1");
    const std::string stored =
        R"({"general":{"top10":[{"rank":1,"uid":"device-1","nick":"Oddity","score":10}],)"
        R"("rest":[],"rank":1},"weekly":{"top10":[],"rest":[],"rank":0},"nick":"Oddity"})";
    engine().prefs().setString("scoreBoard", stored);
    pointAt(odd.port(), odd.port());
    startMain("EN");
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const std::string path = "/api/basic/zv/start/get/device-1";
    const Case cases[] = {
        {"status 500", 500, R"({"httpStatus":500,"resultCode":900})"},
        {"not JSON", 200, "<html>busy</html>"},
        {"truncated", 200, stored.substr(0, stored.size() / 2)},
        {"no all-time board", 200, R"({"weekly":{"top10":[]},"httpStatus":200})"},
        {"a list", 200, "[1,2,3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odd.routes[path] = {c.status, c.body};
        Log::takeLines();
        openRankings();
        EXPECT_EQ(rankRequests(), 1);
        EXPECT_EQ(engine().prefs().getString("scoreBoard"), stored);
        EXPECT_EQ(column("name"), (std::vector<std::string>{"Oddity", "|"}));
        EXPECT_TRUE(active("@failedScoreBoard"));
        EXPECT_FALSE(active("@loadingScoreBoard"));
        press("@scoreboardArea/closeButton");
        // The next opening is held back by the guard; the one after it asks again.
        openRankings();
        press("@scoreboardArea/closeButton");
        advance(RankManager::kUnblockSeconds);
    }
    EXPECT_TRUE(onMainMenu());
}

TEST_F(RankingsTest, TabChosenWhileTheRequestRunsIsTheListShown) {
    OddServer odd;
    knownPlayer("Tabby", 10);
    engine().prefs().setString("uid", "device-2");
    odd.routes["/api/basic/zv/start/get/device-2"] = {
        200, R"({"general":{"top10":[{"rank":1,"nick":"AllTime","score":900}],"rank":4},)"
             R"("weekly":{"top10":[{"rank":1,"nick":"ThisWeek","score":90}],"rank":2}})"};
    pointAt(odd.port(), odd.port());
    startMain("EN");
    // Both presses land before the answer does.
    ASSERT_TRUE(scene().handlers().call("RankManager.rankButtonClickAction", ""));
    ASSERT_TRUE(scene().handlers().call("RankManager.getWeeklyList", ""));
    advance(RankManager::kOpenDelay);
    EXPECT_EQ(column("name"), (std::vector<std::string>{"ThisWeek", "|"}));
    // The place is the all-time one on both tabs.
    EXPECT_EQ(text("@setRankText"), "#4");
}

TEST_F(RankingsTest, UidStaysOnePathSegment) {
    OddServer odd;
    knownPlayer("Slash", 10);
    engine().prefs().setString("uid", "a/b c?d");
    pointAt(odd.port(), odd.port());
    startMain("EN");
    press("@rankButton");
    const std::vector<std::string> seen = odd.seen();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "/api/basic/zv/start/get/a/b c?d"), seen.end());
}

TEST_F(RankingsTest, ScoreStarsFlyToTheScoreAndAreGone) {
    startMain("EN");
    gm->startGame();
    settle();
    SceneObject* holder = find("@scoreStars");
    ASSERT_NE(holder, nullptr);
    auto flying = [&] {
        return std::count_if(
            holder->children().begin(), holder->children().end(), [](const auto& o) {
                return o->name() == "scoreStar" && o->activeSelf() && !o->isDestroyed();
            });
    };
    const int before = perm->score;
    ScoreManager* score = gm->find<ScoreManager>();
    score->refreshAndStartlevelPointTimer();
    score->gainScore();
    advance(0.2);
    EXPECT_GT(flying(), 0);
    advance(1.5);
    EXPECT_EQ(flying(), 0);
    EXPECT_EQ(perm->score - before, 100);
}

}  // namespace qm::test
