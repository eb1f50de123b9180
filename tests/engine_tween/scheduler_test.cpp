/*
 * Tests timed tasks that run from a scheduler moved forward by hand, and the clock that keeps
 * scaled game time beside real time. advance takes the game delta first and the real delta second,
 * and due tasks run inside that call, so no test waits on a real timer. One long advance must act
 * like many short ones: tasks fire in due order, and an action sees the clock at its own due time.
 * Handles stop tasks and may outlive both the task and the scheduler.
 */
#include "engine/time/scheduler.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/game_clock.hpp"

namespace qm {
namespace {

struct SchedulerTest : ::testing::Test {
    Scheduler s;
    std::vector<std::string> log;

    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(s.now())); };
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) s.advance(dt, dt);
    }
};

TEST_F(SchedulerTest, WaitFiresOnceWhenDue) {
    int fired = 0;
    TaskHandle h = s.after(2.0, [&] { ++fired; });
    EXPECT_TRUE(h.active());
    s.advance(1.99, 1.99);
    EXPECT_EQ(fired, 0);
    // Brings the clock to the due time itself, not past it: a task is due as soon as the time is
    // reached.
    s.advance(0.01, 0.01);
    EXPECT_EQ(fired, 1);
    s.advance(10.0, 10.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(h.active());
    h.stop();  // harmless after the task ran
}

// 1/60 has no exact binary form, so a sum of 60 such steps may miss 1.0 by a rounding error. The
// task must still fire on frame 60, not on frame 59 or 61.
TEST_F(SchedulerTest, WholeSecondsOfSixtiethFramesCountExactly) {
    int ticks = 0;
    bool done = false;
    s.everySecond([&] { ++ticks; });
    s.after(1.0, [&] { done = true; });
    frames(59);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(done);
    frames(120);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, LongFrameFiresInDueOrderTiesInCreationOrder) {
    s.after(0.3, note("c"));
    s.after(0.1, note("a"));
    s.after(0.3, note("d"));
    s.everySecond(note("tick"));
    s.after(1.5, note("e"));
    s.after(0.2, note("b"));
    s.after(1.0, note("f"));  // same due time as the first tick, created later
    // A single step covers all the due times, including three ticks of the repeating task. The
    // stamps show that the clock moves from one due time to the next and reaches 3.2 only at the
    // end.
    s.advance(3.2, 3.2);
    std::vector<std::string> want = {"a@0.100000", "b@0.200000",    "c@0.300000",
                                     "d@0.300000", "tick@1.000000", "f@1.000000",
                                     "e@1.500000", "tick@2.000000", "tick@3.000000"};
    EXPECT_EQ(log, want);
    EXPECT_DOUBLE_EQ(s.now(), 3.2);
}

TEST_F(SchedulerTest, StoppedTaskNeverFires) {
    int fired = 0;
    TaskHandle early = s.after(1.0, [&] { ++fired; });
    early.stop();
    EXPECT_FALSE(early.active());

    // Stopped by an earlier task of the same long frame.
    TaskHandle victim = s.after(0.5, [&] { fired += 100; });
    s.after(0.2, [&] { victim.stop(); });
    // A countdown that stops itself on its third tick.
    TaskHandle countdown;
    int left = 3;
    // The lambda captures the handle by reference, because it is assigned only after everySecond
    // returns. The 10 second step has room for ten ticks, so left would end at -7 if stopping from
    // inside the action had no effect.
    countdown = s.everySecond([&] {
        if (--left == 0) countdown.stop();
    });
    s.advance(10.0, 10.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(countdown.active());
    EXPECT_EQ(s.activeCount(), 0u);
}

TEST_F(SchedulerTest, HandlesOutliveTheScheduler) {
    TaskHandle h;
    {
        Scheduler local;
        h = local.after(1.0, [] {});
        EXPECT_TRUE(h.active());
    }
    // The handle must notice that its scheduler is gone; stop then does nothing, as on a handle
    // that never had a task.
    EXPECT_FALSE(h.active());
    h.stop();
    TaskHandle empty;
    EXPECT_FALSE(empty.active());
    empty.stop();
}

TEST_F(SchedulerTest, TasksAddedInsideAnActionCountFromItsDueTime) {
    s.after(1.0, [&] {
        s.after(0.5, note("inner-due"));   // 1.5: still within this frame
        s.after(2.5, note("inner-late"));  // 3.5: next frame
        s.after(0.0, note("inner-now"));   // no delay: waits for the next frame
    });
    s.advance(2.0, 2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner-due@1.500000"}));
    // This frame runs from 2.0 to 4.0. The task without delay was asked for at 1.0 but is stamped
    // 2.0, the time at which this frame starts, so the clock never steps back.
    s.advance(2.0, 2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner-due@1.500000", "inner-now@2.000000",
                                             "inner-late@3.500000"}));
}

TEST_F(SchedulerTest, OwnersStopTheirTasksOnly) {
    int a = 0, b = 0, unowned = 0;
    int ownerA = 0, ownerB = 0;
    s.everySecond([&] { ++a; }, &ownerA);
    s.after(
        1.0, [&] { ++a; }, &ownerA);
    s.everySecond([&] { ++b; }, &ownerB);
    s.everySecond([&] { ++unowned; });
    s.stopOwnedBy(&ownerA);
    // A null owner matches nothing. Tasks made without an owner keep running, which the two
    // unowned ticks confirm.
    s.stopOwnedBy(nullptr);
    s.advance(2.0, 2.0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(unowned, 2);
}

TEST_F(SchedulerTest, RealTimeTasksRunWhileGameTimeStands) {
    int game = 0, real = 0;
    s.after(1.0, [&] { ++game; });
    s.everySecond([&] { ++real; }, nullptr, TimeBase::Real);
    // Game time stands still while 2.5 real seconds pass: the real-time task ticks at 1 and 2, and
    // the game task waits.
    s.advance(0.0, 2.5);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 2);
    EXPECT_DOUBLE_EQ(s.now(TimeBase::Real), 2.5);
    EXPECT_DOUBLE_EQ(s.now(TimeBase::Game), 0.0);
    s.advance(1.0, 0.0);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 2);
}

TEST_F(SchedulerTest, EveryFrameGetsTheDeltaFromTheNextFrameOn) {
    std::vector<double> seen;
    s.after(0.1, [&] { s.everyFrame([&](double dt) { seen.push_back(dt); }); });
    s.advance(0.2, 0.2);
    EXPECT_TRUE(seen.empty());
    // The two deltas differ so that the result shows which one is passed on: 0.25 and then 0.5 are
    // the game deltas.
    s.advance(0.25, 0.5);
    s.advance(0.5, 0.25);
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5}));
}

TEST_F(SchedulerTest, BadArgumentsAreRefusedWithoutHarm) {
    // A repeat with no period would be due again at the same instant without end, so it is refused
    // with an inactive handle.
    EXPECT_FALSE(s.every(0.0, [] {}).active());
    EXPECT_FALSE(s.after(1.0, nullptr).active());
    int fired = 0;
    s.after(-3.0, [&] { ++fired; });  // a negative wait is no wait
    // Both a negative and a NaN delta count as zero. A NaN added to a clock would stay in all
    // later sums. The frame still runs, so the task without delay fires.
    s.advance(-1.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(s.now(TimeBase::Game), 0.0);
    EXPECT_DOUBLE_EQ(s.now(TimeBase::Real), 0.0);
}

TEST(GameClock, CountsBothClocksAndScalesGameTime) {
    GameClock c;
    c.advance(0.5, 0.5);
    c.setTimeScale(2.0);
    c.advance(0.25, 0.25);
    c.advance(-1.0, 0.1);
    // Game time is 0.5 + 0.25 * 2 = 1.0, with the negative step counted as 0. Real time is not
    // scaled: 0.5 + 0.25 + 0.1 = 0.85. The frame with the negative step is counted too.
    EXPECT_DOUBLE_EQ(c.gameTime(), 1.0);
    EXPECT_DOUBLE_EQ(c.realTime(), 0.85);
    EXPECT_DOUBLE_EQ(c.gameDelta(), 0.0);
    EXPECT_EQ(c.frameCount(), 3u);
    c.setTimeScale(0.0);
    c.advance(1.0, 1.0);
    EXPECT_DOUBLE_EQ(c.gameTime(), 1.0);
}

}  // namespace
}  // namespace qm
