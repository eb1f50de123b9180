// Score keeping: the decaying worth of a question, the count-up, the labels, and the sends to
// the real server.
#include "engine/json/json_record.hpp"
#include "engine/prefs/prefs.hpp"
#include "net/records/result_data.hpp"
#include "online/online_fixture.hpp"
#include "ranks/score_manager.hpp"

namespace qm::test {

TEST_F(OnlineTest, AnswerWorthDecaysEveryTwoSecondsOfRealTime) {
    pointAt(1, 1);
    startMain("EN");
    ScoreManager* score = gm->find<ScoreManager>();
    ASSERT_NE(score, nullptr);
    gm->startGame();
    settle();
    struct Case {
        double after;
        int gained;
    };
    for (const Case& c : {Case{1.0, 100}, Case{9.0, 60}, Case{20.5, 0}, Case{40.0, 0}}) {
        SCOPED_TRACE(c.after);
        score->refreshAndStartlevelPointTimer();
        advance(c.after);
        const int before = perm->score;
        score->gainScore();
        advance(1.0);
        EXPECT_EQ(perm->score - before, c.gained);
        EXPECT_EQ(engine().prefs().getInt("score", -1), perm->score);
    }
}

TEST_F(OnlineTest, EveryThirdScoreUpdateReachesTheServerAndTheLabelsShowIt) {
    pointAtServer();
    startMain("EN");
    ScoreManager* score = gm->find<ScoreManager>();
    ASSERT_NE(score, nullptr);
    // The start-up's main menu sent 0 and counted once.
    EXPECT_EQ(score->count, 1);
    gm->startGame();
    auto serverScore = [&] {
        Reply r = server_->get(false, "/api/basic/zv/start/get/" + perm->uid);
        ResultData d;
        EXPECT_TRUE(fromJson(r.body, d)) << r.body;
        return d.score;
    };
    std::vector<int> sent;
    for (int i = 0; i < 6; ++i) {
        score->refreshAndStartlevelPointTimer();
        score->gainScore();
        advance(1.0);
        sent.push_back(serverScore());
    }
    EXPECT_EQ(perm->score, 600);
    EXPECT_EQ(sent, (std::vector<int>{0, 0, 300, 300, 300, 600}));
    EXPECT_EQ(text("@scoreText"), "600");
    EXPECT_EQ(text("@scoreTextMain"), "600");
    // The answer of the server is kept as the last board, with the player's place.
    EXPECT_FALSE(engine().prefs().getString("scoreBoard").empty());
    EXPECT_GE(engine().prefs().getInt("rank", 0), 1);
}

}  // namespace qm::test
