/*
 * Tests animations of scene objects and plain values, alone or placed on the timeline of a
 * sequence. A tween is made through the manager, set up by chained calls, and first moves in the
 * next update, when it reads its start value. The fixture passes time deltas to the manager, so
 * one update may cover a small part of a tween or many loops of it, and the outcome must agree
 * either way. Callbacks, loops, killing, destroyed targets and seeded shakes are all checked by
 * the values left on the objects and by counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween_manager.hpp"

namespace qm {
namespace {

// Drives the manager to absolute virtual times.
struct TweenTest : ::testing::Test {
    TweenManager tweens;
    double now = 0.0;

    // Sets now before the update, so a callback that reads it sees the time at the end of the
    // frame. Times must not go down from call to call, or the delta would be negative.
    void to(double t) {
        double dt = t - now;
        now = t;
        tweens.update(dt);
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) to(now + dt);
    }
};

// The default tolerance allows for float rounding in positions; a caller can pass a tighter one.
void expectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                   Ease::OutCubic, Ease::InOutSine, Ease::InBack, Ease::OutBack}) {
        EXPECT_FLOAT_EQ(applyEase(e, 0.f), 0.f);
        EXPECT_FLOAT_EQ(applyEase(e, 1.f), 1.f);
        // Progress outside 0..1 is clamped, so a late frame cannot carry a value past its end.
        EXPECT_FLOAT_EQ(applyEase(e, -0.5f), 0.f);
        EXPECT_FLOAT_EQ(applyEase(e, 1.5f), 1.f);
    }
    // OutQuad mirrors InQuad: 1 - (1 - 0.5)^2 = 0.75 against 0.5^2 = 0.25.
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(applyEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(applyEase(Ease::InOutQuad, 0.5f), 0.5f);
    // The Back curves leave the range 0..1 on the way, so code that takes eased values must accept
    // results below 0 and above 1.
    EXPECT_GT(applyEase(Ease::OutBack, 0.8f), 1.f);
    EXPECT_LT(applyEase(Ease::InBack, 0.2f), 0.f);
}

TEST_F(TweenTest, StartsOnNextUpdateFromTheValueItFindsThen) {
    SceneObject o("o");
    auto t = tweens.move(o, {100.f, 0.f}, 1.0);
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    o.setPosition({20.f, 0.f});  // moved before the tween starts: it starts from here
    EXPECT_TRUE(t->isActive());
    EXPECT_FALSE(t->hasStarted());
    to(0.5);
    // The start is 20, not 0: half the time gives 0.75 under OutQuad, so x = 20 + 80 * 0.75 = 80.
    expectNear(o.position(), {20.f + 80.f * 0.75f, 0.f});
    to(1.0);
    expectNear(o.position(), {100.f, 0.f});
    EXPECT_TRUE(t->isComplete());
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, EachPropertyReachesItsTarget) {
    SceneObject o("o");
    float slider = 0.f;
    tweens.scale(o, {2.f, 3.f}, 0.3);
    // Linear is set so that half the time gives half the angle, 45; the default OutQuad would give
    // 67.5.
    tweens.rotate(o, 90.f, 0.3)->setEase(Ease::Linear);
    tweens.fade(o, 0.f, 0.3);
    tweens.value(0.f, 1.f, 3.9, [&](float v) { slider = v; });
    to(0.15);
    EXPECT_NEAR(o.rotation(), 45.f, 1e-3f);
    to(0.3);
    expectNear(o.scale(), {2.f, 3.f});
    EXPECT_FLOAT_EQ(o.rotation(), 90.f);
    EXPECT_FLOAT_EQ(o.alpha(), 0.f);
    EXPECT_LT(slider, 1.f);
    // Adds 300 / 60 = 5 seconds to the 0.3 already played, well past the 3.9 seconds of the value
    // tween.
    frames(300);
    EXPECT_FLOAT_EQ(slider, 1.f);
}

TEST_F(TweenTest, MoveWorldLandsOnTheDestinationUnderAnotherParent) {
    SceneObject root("root");
    SceneObject& row = root.createChild("row");
    row.setPosition({-100.f, 200.f});
    SceneObject& letter = row.createChild("letter");
    SceneObject& area = root.createChild("area");
    area.setPosition({50.f, -300.f});
    area.setScale(0.5f);
    SceneObject& box = area.createChild("box");
    box.setPosition({40.f, 0.f});

    // The letter and the box have different parents, so the move has to turn a world position into
    // the letter's local one. With the box at x = 80 under an area scaled by 0.5, its world
    // position is (50 + 40, -300) = (90, -300), which is (190, -500) seen from the row.
    tweens.moveWorld(letter, box, 0.25);
    box.setPosition({80.f, 0.f});  // the destination is read when the move starts
    to(0.25);
    expectNear(letter.worldPosition(), box.worldPosition());
    // The destination may also be a fixed world point instead of an object.
    tweens.moveWorld(letter, Vec2{10.f, 20.f}, 0.1);
    to(0.4);
    expectNear(letter.worldPosition(), {10.f, 20.f});
}

TEST_F(TweenTest, CallbacksFireExactlyOnceEvenWhenOneUpdateCoversEverything) {
    SceneObject o("o");
    int starts = 0, completes = 0, seqCompletes = 0, appended = 0, inserted = 0;
    auto s = tweens.sequence();
    s->append(tweens.scale(o, 2.f, 0.2));
    s->append(
        tweens.scale(o, 1.f, 0.2)->onStart([&] { ++starts; }).onComplete([&] { ++completes; }));
    s->appendCallback([&] { ++appended; });
    // Lies inside the first tween, which runs from 0 to 0.2, and does not move the items already
    // placed.
    s->insertCallback(0.1, [&] { ++inserted; });
    s->onComplete([&] { ++seqCompletes; });
    // The whole sequence lasts 0.4 seconds, so this one update must start and finish every item in
    // it. The frames after it check that nothing fires again.
    to(5.0);
    frames(10);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(seqCompletes, 1);
    expectNear(o.scale(), {1.f, 1.f});
}

// Letters of a right answer: step i starts at 0.04*i, grows to 2 in 0.1 s, then flies to box i
// in 0.25 s.
TEST_F(TweenTest, SevenLetterFlightEndsAt059) {
    SceneObject root("root");
    SceneObject& row = root.createChild("row");
    SceneObject& area = root.createChild("area");
    area.setPosition({0.f, -300.f});
    std::vector<SceneObject*> letters, boxes;
    for (int i = 0; i < 7; ++i) {
        letters.push_back(&row.createChild("l" + std::to_string(i)));
        letters.back()->setPosition({60.f * i - 180.f, 0.f});
        boxes.push_back(&area.createChild("b" + std::to_string(i)));
        boxes.back()->setPosition({50.f * i - 150.f, 0.f});
    }
    int done = 0;
    int rowStopped = 0;
    auto s = tweens.sequence();
    s->insertCallback(0.0, [&] { ++rowStopped; });
    for (int i = 0; i < 7; ++i) {
        // Each letter gets a nested sequence of 0.1 + 0.25 = 0.35 seconds. The last one starts at
        // 0.04 * 6 = 0.24, which puts the end of the whole at 0.59.
        auto step = tweens.sequence();
        step->append(tweens.scale(*letters[i], 2.f, 0.1));
        step->append(tweens.moveWorld(*letters[i], *boxes[i], 0.25));
        s->insert(0.04 * i, step);
    }
    s->onComplete([&] { ++done; });
    // The steps and their tweens now belong to the outer sequence, so the manager counts that one
    // alone.
    EXPECT_EQ(tweens.activeCount(), 1u);

    // Taken before the first update, while the letters still stand in the row.
    std::vector<Vec2> start;
    for (auto* l : letters) start.push_back(l->worldPosition());
    const double eps = 1e-4;
    // Visit the interesting moments of every letter in time order.
    std::vector<double> moments;
    for (int i = 0; i < 7; ++i)
        for (double d : {-eps, 0.1 - eps, 0.1 + eps, 0.35 - eps, 0.35})
            moments.push_back(0.04 * i + d);
    std::sort(moments.begin(), moments.end());
    for (double m : moments) {
        // Skips moments that are not ahead of the clock, such as -eps for the first letter, since
        // time must not run backwards.
        if (m <= now) continue;
        to(m);
        EXPECT_EQ(rowStopped, 1);
        for (int i = 0; i < 7; ++i) {
            // Time on the letter's own step: negative before it starts, growing up to 0.1, flying
            // up to 0.35, and landed after that.
            double local = now - 0.04 * i;
            SCOPED_TRACE("letter " + std::to_string(i) + " at " + std::to_string(now));
            if (local < 0.0) {
                EXPECT_FLOAT_EQ(letters[i]->scale().x, 1.f);
            }
            if (local < 0.1) expectNear(letters[i]->worldPosition(), start[i], 1e-4f);
            if (local > 0.1 && local < 0.35) {
                EXPECT_FLOAT_EQ(letters[i]->scale().x, 2.f);
                EXPECT_NE(letters[i]->worldPosition(), boxes[i]->worldPosition());
            }
            if (local >= 0.35) expectNear(letters[i]->worldPosition(), boxes[i]->worldPosition());
        }
        // The last moment before the end is 0.59 - eps. Half of eps as the margin keeps that
        // moment in and leaves the end itself out, even if its sum is rounded slightly low.
        if (now < 0.59 - eps / 2) {
            EXPECT_TRUE(s->isActive());
            EXPECT_EQ(done, 0);
        }
    }
    EXPECT_DOUBLE_EQ(s->duration(), 0.59);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(s->isComplete());
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingAndAlternates) {
    SceneObject o("o");
    auto t = tweens.scale(o, 2.f, 0.5);
    t->setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    long long loops = 0;
    t->onLoopComplete([&] { ++loops; });
    for (int k = 0; k < 400; ++k) {
        to(0.5 * k + 0.25);
        // Halfway through, both directions give 1.5, so this alone could not tell them apart. The
        // check at 0.4 can: 80 percent of the way is 1.8 going up and 1.2 coming back.
        EXPECT_NEAR(o.scale().x, 1.5f, 1e-3f);
        to(0.5 * k + 0.4);
        EXPECT_NEAR(o.scale().x, k % 2 == 0 ? 1.8f : 1.2f, 1e-3f) << "loop " << k;
    }
    EXPECT_TRUE(t->isActive());
    // The last time visited is 0.5 * 399 + 0.4 = 199.9, so the 400th loop is still running.
    EXPECT_EQ(loops, 399);
    EXPECT_EQ(tweens.activeCount(), 1u);
    // A pause of an hour in one step neither hangs nor stops it.
    to(now + 3600.0);
    EXPECT_TRUE(t->isActive());
    // kill makes the tween inactive at once; the manager's count is checked after a further
    // update.
    t->kill();
    EXPECT_FALSE(t->isActive());
    to(now + 1.0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, EndlessPulseSequenceRepeatsFromOne) {
    // Up to a maximum and back in the same time, without end.
    SceneObject o("o");
    auto s = tweens.sequence();
    s->append(tweens.scale(o, 1.2f, 0.5)->setEase(Ease::Linear));
    // Starts from the 1.2 that the first tween leaves behind, so this half runs back down to 1.
    s->append(tweens.scale(o, 1.f, 0.5)->setEase(Ease::Linear));
    s->setLoops(-1);
    for (int k = 0; k < 50; ++k) {
        to(k + 0.25);
        EXPECT_NEAR(o.scale().x, 1.1f, 1e-3f);
        to(k + 0.5);
        EXPECT_NEAR(o.scale().x, 1.2f, 1e-3f);
        to(k + 0.75);
        EXPECT_NEAR(o.scale().x, 1.1f, 1e-3f);
    }
    EXPECT_TRUE(s->isActive());
}

TEST_F(TweenTest, CountedLoops) {
    // end is the scale left after the last loop. Yoyo with an even number of loops ends at the
    // start value 1, with an odd number at the target 2; Restart ends at the target.
    struct Case {
        LoopType type;
        int loops;
        float end;
    };
    for (Case c : {Case{LoopType::Restart, 3, 2.f}, Case{LoopType::Yoyo, 2, 1.f},
                   Case{LoopType::Yoyo, 3, 2.f}}) {
        SceneObject o("o");
        int loopsDone = 0, completes = 0;
        auto t = tweens.scale(o, 2.f, 0.2);
        t->setLoops(c.loops, c.type).onLoopComplete([&] { ++loopsDone; }).onComplete([&] {
            ++completes;
        });
        // 60 frames make one second, longer than the longest case of 3 * 0.2 = 0.6.
        frames(60);
        EXPECT_FLOAT_EQ(o.scale().x, c.end);
        EXPECT_EQ(loopsDone, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_DOUBLE_EQ(t->totalDuration(), 0.2 * c.loops);
    }
}

TEST_F(TweenTest, SequenceRestartLoopReplaysFromTheFirstStartValue) {
    SceneObject o("o");
    int ticks = 0;
    auto s = tweens.sequence();
    s->append(tweens.scale(o, 1.4f, 0.2)->setEase(Ease::Linear));
    s->append(tweens.scale(o, 1.f, 0.1)->setEase(Ease::Linear));
    s->appendCallback([&] { ++ticks; });
    s->setLoops(3);
    to(0.1);
    EXPECT_NEAR(o.scale().x, 1.2f, 1e-4f);
    // One loop lasts 0.3 seconds, so 0.4 is 0.1 into the second loop: half of the 0.2 second rise
    // from 1 to 1.4, which is 1.2. The callback has run once, at 0.3.
    to(0.4);  // second loop, halfway up again
    EXPECT_NEAR(o.scale().x, 1.2f, 1e-4f);
    EXPECT_EQ(ticks, 1);
    // 0.25 into the third loop, halfway down from 1.4 to 1. The tick of this loop is not due until
    // 0.9.
    to(0.85);  // third loop, on the way down
    EXPECT_NEAR(o.scale().x, 1.2f, 1e-4f);
    to(2.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(o.scale().x, 1.f);
}

TEST_F(TweenTest, SequenceYoyoPlaysBackwardsWithoutCallbacks) {
    SceneObject o("o");
    int calls = 0;
    auto s = tweens.sequence();
    s->append(tweens.move(o, {100.f, 0.f}, 1.0)->setEase(Ease::Linear));
    s->appendCallback([&] { ++calls; });
    s->setLoops(2, LoopType::Yoyo);
    to(0.5);
    expectNear(o.position(), {50.f, 0.f});
    // A quarter of the way back: 100 - 25 = 75. The callback at 1.0 has fired at the end of the
    // forward pass, and the backward pass must not fire it again.
    to(1.25);
    expectNear(o.position(), {75.f, 0.f});
    EXPECT_EQ(calls, 1);
    to(2.0);
    expectNear(o.position(), {0.f, 0.f});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s->isComplete());
}

TEST_F(TweenTest, JoinIntervalAndInsertPlaceItems) {
    SceneObject a("a"), b("b");
    std::vector<double> at;
    auto s = tweens.sequence();
    s->append(tweens.scale(a, 2.f, 0.3));
    s->join(tweens.scale(b, 2.f, 0.1));               // with a's scale, at 0
    s->appendInterval(0.5);                           // 0.3 .. 0.8
    s->appendCallback([&] { at.push_back(now); });    // 0.8
    s->insert(1.0, tweens.move(a, {5.f, 5.f}, 0.2));  // past the end: 1.0 .. 1.2
    // Added last but due first, so it fills at[0]: items run by their time, not by the order in
    // which they were added.
    s->insertCallback(0.05, [&] { at.push_back(now); });
    EXPECT_DOUBLE_EQ(s->duration(), 1.2);
    frames(6);  // 0.1
    EXPECT_FLOAT_EQ(b.scale().x, 2.f);
    EXPECT_LT(a.scale().x, 2.f);
    frames(66);  // 1.2
    ASSERT_EQ(at.size(), 2u);
    // The callback records the time at the end of its frame, so it may read up to one frame later
    // than the time it was placed at.
    EXPECT_NEAR(at[0], 0.05, 1.0 / 60.0);
    EXPECT_NEAR(at[1], 0.8, 1.0 / 60.0);
    expectNear(a.position(), {5.f, 5.f});
    EXPECT_TRUE(s->isComplete());
}

TEST_F(TweenTest, DeadTargetsAreDroppedWithoutCallbacks) {
    auto doomed = std::make_unique<SceneObject>("doomed");
    SceneObject other("other");
    int alone = 0, inner = 0, seqDone = 0;
    tweens.scale(*doomed, 2.f, 1.0)->onComplete([&] { ++alone; });
    auto s = tweens.sequence();
    s->append(tweens.move(*doomed, {10.f, 0.f}, 0.5)->onComplete([&] { ++inner; }));
    s->join(tweens.move(other, {10.f, 0.f}, 0.5));
    s->onComplete([&] { ++seqDone; });
    to(0.2);
    // Destroys the object while a lone tween and a sequence item still aim at it. The next update
    // must notice this before it touches the object.
    doomed.reset();
    to(2.0);
    EXPECT_EQ(alone, 0);
    EXPECT_EQ(inner, 0);
    // Losing one item does not end the sequence; it plays the other item and completes.
    EXPECT_EQ(seqDone, 1);
    expectNear(other.position(), {10.f, 0.f});
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, KillTargetEndsItsTweensAndSequenceItems) {
    SceneObject o("o"), p("p");
    int done = 0;
    auto lone = tweens.scale(o, 2.f, 1.0);
    auto s = tweens.sequence();
    s->append(tweens.fade(o, 0.f, 1.0));
    s->join(tweens.fade(p, 0.f, 1.0));
    s->onComplete([&] { ++done; });
    float v = 0.f;
    auto linked = tweens.value(0.f, 1.f, 1.0, [&](float x) { v = x; });
    // A value tween has no object of its own. The link makes it end together with o, so killTarget
    // reaches it too.
    linked->linkTo(o);
    to(0.5);
    // Stops the tweens of o halfway and leaves its values where they are. The sequence lives on
    // with the fade of p and still completes.
    tweens.killTarget(&o);
    to(1.5);
    EXPECT_TRUE(lone->isKilled());
    EXPECT_TRUE(linked->isKilled());
    EXPECT_LT(o.scale().x, 2.f);
    EXPECT_GT(o.alpha(), 0.f);
    EXPECT_FLOAT_EQ(p.alpha(), 0.f);
    EXPECT_EQ(done, 1);
    EXPECT_LT(v, 1.f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    SceneObject o("o");
    int completes = 0;
    auto a = tweens.scale(o, 2.f, 1.0);
    a->onComplete([&] { ++completes; });
    auto b = tweens.move(o, {9.f, 9.f}, 1.0);
    // The callbacks add 1, 10 and 100, so the sum tells which of them ran.
    b->onComplete([&] { completes += 10; });
    to(0.3);
    // Killing with true puts the target at its end value and fires onComplete at once, without an
    // update. The plain kill below does neither.
    a->kill(true);
    b->kill();
    EXPECT_FLOAT_EQ(o.scale().x, 2.f);
    EXPECT_EQ(completes, 1);
    to(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_NE(o.position(), (Vec2{9.f, 9.f}));

    // Killed from inside its own loop callback: no further loops, no completion.
    int loops = 0;
    auto c = tweens.rotate(o, 90.f, 0.1);
    c->setLoops(-1);
    c->onLoopComplete([&] {
        if (++loops == 3) c->kill();
    });
    c->onComplete([&] { completes += 100; });
    // Four seconds in one update have room for 40 loops of 0.1, so the kill in the third must also
    // stop the loops still to be played in this same update.
    to(5.0);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(completes, 1);
    c->onLoopComplete(nullptr);  // the capture of c would keep it alive
}

TEST_F(TweenTest, TweensMadeInsideCallbacksStartWithTheNextUpdate) {
    SceneObject o("o");
    std::shared_ptr<PropertyTween> second;
    tweens.scale(o, 2.f, 0.1)->onComplete([&] { second = tweens.move(o, {10.f, 0.f}, 0.2); });
    // The second tween is made while this update is running. It must not take part in it, so o is
    // still at its old position.
    to(0.1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->hasStarted());
    expectNear(o.position(), {0.f, 0.f});
    // The 0.2 seconds since the last update are the full length of the second tween, which shows
    // that it lost no time.
    to(0.3);
    expectNear(o.position(), {10.f, 0.f});
}

TEST_F(TweenTest, SequencesRefuseWhatTheyCannotPlay) {
    SceneObject o("o");
    auto t = tweens.scale(o, 2.f, 0.1);
    auto s1 = tweens.sequence();
    auto s2 = tweens.sequence();
    s1->append(t);
    s2->append(t);  // already in s1
    EXPECT_EQ(s2->itemCount(), 0u);
    s1->append(*s1);  // itself
    // This nesting is allowed. From here on s2 contains s1, which is why the next append must be
    // refused.
    s2->append(s1);
    s1->append(s2);  // would contain itself through s2
    EXPECT_EQ(s1->itemCount(), 1u);
    to(0.05);
    SceneObject p("p");
    auto late = tweens.scale(p, 3.f, 0.1);
    s2->append(late);  // s2 has started: refused, and the tween plays on its own
    EXPECT_EQ(s2->itemCount(), 1u);
    // Adds 0.15 seconds, enough for the 0.1 second tween that was refused and stayed with the
    // manager.
    to(0.2);
    EXPECT_TRUE(s2->isComplete());
    EXPECT_TRUE(s1->isComplete());
    EXPECT_FLOAT_EQ(o.scale().x, 2.f);
    EXPECT_TRUE(late->isComplete());
    EXPECT_FLOAT_EQ(p.scale().x, 3.f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    struct Case {
        float randomness;
        bool fadeOut;
    };
    for (Case c : {Case{0.f, true}, Case{0.f, false}, Case{90.f, true}, Case{180.f, false}}) {
        SCOPED_TRACE(c.randomness);
        // Seeded anew in each case, so a case gives the same offsets whatever ran before it.
        std::mt19937_64 rng(42);
        SceneObject o("o");
        o.setPosition({100.f, 50.f});
        auto s = tweens.shake(o, 0.3, 15.f, 25, c.randomness, c.fadeOut, rng);
        const auto& pts = s->offsets();
        // 25 offsets a second over 0.3 seconds is 7.5, cut down to 7.
        ASSERT_EQ(pts.size(), 7u);
        float widest = 0.f;
        for (int f = 0; f < 30; ++f) {
            to(now + 0.3 / 30);
            Vec2 d = o.position() - Vec2{100.f, 50.f};
            EXPECT_LE(d.length(), 15.f + 1e-3f);
            widest = std::max(widest, d.length());
        }
        // An object that never moved would satisfy the limit above, so the shake must also reach a
        // visible distance.
        EXPECT_GT(widest, 5.f);
        EXPECT_EQ(o.position(), (Vec2{100.f, 50.f}));
        EXPECT_TRUE(s->isComplete());
        if (c.randomness == 0.f) {
            // Straight back and forth: every offset on one line, alternating sides.
            for (size_t i = 1; i + 1 < pts.size(); ++i) {
                // A cross product near zero puts the offset on the line of the first one. The sign
                // of the dot product gives the side: odd offsets lie opposite the first, even ones
                // on the same side.
                float cross = pts[0].x * pts[i].y - pts[0].y * pts[i].x;
                float dot = pts[0].x * pts[i].x + pts[0].y * pts[i].y;
                EXPECT_NEAR(cross, 0.f, 1e-2f);
                EXPECT_EQ(dot > 0, i % 2 == 0);
            }
        }
        if (c.fadeOut) {
            // With fade-out each offset must be strictly shorter than the one before it, the last
            // included.
            for (size_t i = 1; i < pts.size(); ++i) EXPECT_LT(pts[i].length(), pts[i - 1].length());
        }
    }
}

TEST_F(TweenTest, ShakeIsReproducibleFromTheSeed) {
    SceneObject a("a"), b("b");
    std::mt19937_64 r1(7), r2(7), r3(8);
    auto s1 = tweens.shake(a, 0.3, 15.f, 25, 90.f, true, r1);
    auto s2 = tweens.shake(b, 0.3, 15.f, 25, 90.f, true, r2);
    auto s3 = tweens.shake(b, 0.3, 15.f, 25, 90.f, true, r3);
    // The offsets can be read as soon as the shake is made, so no update is needed to compare
    // them.
    EXPECT_EQ(s1->offsets(), s2->offsets());
    EXPECT_NE(s1->offsets(), s3->offsets());
}

TEST_F(TweenTest, KillAllAndPause) {
    SceneObject o("o");
    auto a = tweens.scale(o, 2.f, 1.0);
    a->pause();
    to(0.5);
    EXPECT_FLOAT_EQ(o.scale().x, 1.f);
    EXPECT_TRUE(a->isActive());
    // A paused tween stays active and keeps its place in the manager; it just takes no time from
    // updates.
    EXPECT_FALSE(a->isPlaying());
    a->play();
    // The paused half second does not count: the tween plays 0.5 of its 1.0 seconds here, so the
    // scale is still short of 2.
    to(1.0);
    EXPECT_GT(o.scale().x, 1.f);
    tweens.killAll();
    // The count drops to zero without a further update.
    EXPECT_EQ(tweens.activeCount(), 0u);
    to(2.0);
    EXPECT_LT(o.scale().x, 2.f);
}

}  // namespace
}  // namespace qm
