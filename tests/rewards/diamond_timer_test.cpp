// The diamond box of the play screen in virtual time.
#include <gtest/gtest.h>

#include "reward_fixture.hpp"
#include "rewards/diamond_timer.hpp"
#include "services/admost_manager.hpp"

namespace qm {
namespace {

// Each test calls startMain() first, then sets the remote switch, and only then play(), so the
// switch is already in place when the play screen opens.
class DiamondTimerTest : public test::RewardFixture {
  protected:
    void startMain() {
        RewardFixture::startMain();
        dt = gm->find<DiamondTimer>();
        ASSERT_NE(dt, nullptr);
        ASSERT_NE(dt->theArea, nullptr);
    }
    // Reads through dt, so it may be called only after startMain() has found the timer.
    bool boxShown() { return dt->theArea->activeInHierarchy(); }
    DiamondTimer* dt = nullptr;
};

TEST_F(DiamondTimerTest, SwitchedOffForThisEditionNoBoxEverShows) {
    startMain();
    remoteValue("DUdmnd_countdown_on", 1);  // the Dutch edition's switch, not this one's
    remoteValue("dmnd_countdown_on", 0);
    play();
    // Far beyond the 100 seconds after which a switched-on box appears, so a merely late box would
    // be caught too.
    advance(400.0);
    EXPECT_FALSE(boxShown());
}

TEST_F(DiamondTimerTest, TheBoxComesAfter100SecondsCountsDownAndComesBack) {
    startMain();
    remoteValue("dmnd_countdown_on", 1);
    play();
    advance(99.5);
    EXPECT_FALSE(boxShown());
    // 99.5 + 0.6 = 100.1 seconds of play, just past the threshold.
    advance(0.6);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(dt->countDownText->text(), "00:45");
    EXPECT_EQ(dt->constantText->text(), "x2");
    // 45 - 36 leaves 9, which also checks the zero padding.
    advance(36.0);
    EXPECT_EQ(dt->countDownText->text(), "00:09");
    advance(9.0);
    EXPECT_EQ(dt->countDownText->text(), "00:00");
    advance(0.4);
    EXPECT_FALSE(boxShown());
    // 0.4 + 99 = 99.4 seconds since the label read 00:00, still short of another full wait; the
    // next second completes it.
    advance(99.0);
    EXPECT_FALSE(boxShown());
    advance(1.0);
    EXPECT_TRUE(boxShown());

    // A new question takes it away; the next one comes 100 seconds later.
    nextQuestion();
    advance(0.4);
    EXPECT_FALSE(boxShown());
    advance(99.0);
    EXPECT_FALSE(boxShown());
    advance(1.0);
    EXPECT_TRUE(boxShown());
}

TEST_F(DiamondTimerTest, TheVideoPaysTheAmountOnceEvenWhenReportedTwice) {
    startMain();
    remoteValue("dmnd_countdown_on", 1);
    play();
    advance(100.1);
    ASSERT_TRUE(boxShown());
    const int before = diamonds();
    tap(dt->theArea->path());
    settle();
    ASSERT_EQ(ads->shows[static_cast<int>(AdFormat::Rewarded)], 1);
    ads->finish(true);
    // Calls the payout directly; a second payment would make the total before + 200.
    dt->earnAndDisappear();  // a second report in the same second
    EXPECT_EQ(diamonds(), before + 100);
    advance(0.4);
    EXPECT_FALSE(boxShown());
}

}  // namespace
}  // namespace qm
