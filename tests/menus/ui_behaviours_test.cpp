// The small components scene objects carry: pop-ins, self-hiding and self-removal, opaque-pixel
// tap areas and the frame rate.
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "support/engine_fixture.hpp"

namespace qm::test {
namespace {

// Loads one scene in which each child of the root carries a small behaviour, then drives it with
// simulated time and a simulated pointer. Objects whose behaviour runs on being shown begin
// inactive, so a test starts them with show(); the buttons, "spark" and "fps" are live as soon as
// SetUp() ends. Results are read from outside, as scale, active state, lookup by path, click
// counts or the engine's frame rate.
class UiBehavioursTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Must come before the scene load: the Optim component in the scene changes the rate, and
        // setting 30 afterwards would undo the 60 the last test looks for.
        engine().setTargetFrameRate(30);
        loadSceneJson(R"({"name": "T", "root": {"name": "T", "children": [
            {"name": "pop", "active": false, "size": [100, 100],
             "components": [{"type": "OpenAnim", "scalex": 1, "scaley": 2}]},
            {"name": "panel", "active": false, "size": [100, 100],
             "components": [{"type": "PanelAnimation", "scalex": 1, "scaley": 1, "speed": 0.1}]},
            {"name": "row", "active": false, "size": [300, 100],
             "components": [{"type": "ItemAnimator", "delay": 0.4,
                             "items": ["row/a", "row/b", "row/c"]}],
             "children": [{"name": "a", "size": [10, 10]}, {"name": "b", "size": [10, 10]},
                          {"name": "c", "size": [10, 10]}]},
            {"name": "one", "active": false, "size": [300, 100],
             "components": [{"type": "ItemAnimator", "delay": 0.4, "items": ["one/a"]}],
             "children": [{"name": "a", "size": [10, 10]}]},
            {"name": "toast", "active": false, "size": [100, 40],
             "components": [{"type": "AutoDisable", "disableAfterSeconds": 1.5}]},
            {"name": "spark", "size": [10, 10], "components": [{"type": "TimeAndDestroy"}]},
            {"name": "round", "position": [-100, 0], "size": [80, 80],
             "components": [{"type": "Image", "color": "#ffffff", "cornerRadius": 40},
                            {"type": "Button"}, {"type": "ButtonAction"}]},
            {"name": "square", "position": [100, 0], "size": [80, 80],
             "components": [{"type": "Image", "color": "#ffffff", "cornerRadius": 40},
                            {"type": "Button"},
                            {"type": "ButtonAction", "dontApplyAlphaHit": true}]},
            {"name": "frame", "position": [0, 200], "size": [80, 80],
             "components": [{"type": "Image", "color": "#ffffff00"}, {"type": "Button"},
                            {"type": "ButtonAction"}]},
            {"name": "fps", "size": [0, 0], "components": [{"type": "Optim"}]}
        ]}})");
        settle();
    }
    Vec2 scaleOf(const std::string& path) { return find(path)->scale(); }
    void show(const std::string& path) {
        find(path)->setActive(true);
        settle();
    }
};

// Each pop-in peaks one step after showing and rests after two. "pop" reaches (1.1, 2.1) at 0.3 s
// and is back at (1, 2) by 0.65 s. The overshoot is a fixed 0.1 on both axes, not a tenth of the
// scale: 2.2 on y would miss the 0.03 margin.
TEST_F(UiBehavioursTest, PopInsOvershootAndSettleOnTheRestingScale) {
    struct {
        const char* path;
        double step;
        Vec2 rest;
    } cases[] = {{"pop", 0.3, {1.f, 2.f}}, {"panel", 0.1, {1.f, 1.f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The second round proves that neither a finished showing nor an interrupted one spoils
        // the next, which must grow from zero again.
        for (int showing = 0; showing < 2; ++showing) {
            show(c.path);
            EXPECT_NEAR(scaleOf(c.path).x, 0.f, 0.05f);
            advance(c.step);
            EXPECT_NEAR(scaleOf(c.path).x, c.rest.x + 0.1f, 0.03f);
            EXPECT_NEAR(scaleOf(c.path).y, c.rest.y + 0.1f, 0.03f);
            advance(c.step + 0.05);
            EXPECT_NEAR(scaleOf(c.path).x, c.rest.x, 1e-3f);
            EXPECT_NEAR(scaleOf(c.path).y, c.rest.y, 1e-3f);
            // Hidden halfway through the next showing, it keeps no half-grown scale.
            find(c.path)->setActive(false);
            show(c.path);
            advance(c.step * 0.5);
            find(c.path)->setActive(false);
            // Read with no time advanced since the hide, so the resting scale has to be restored
            // by the deactivation itself and not by a later frame.
            EXPECT_NEAR(scaleOf(c.path).x, c.rest.x, 1e-3f);
        }
    }
}

TEST_F(UiBehavioursTest, ItemsPopInHalfADelayApart) {
    show("row");
    for (const char* item : {"row/a", "row/b", "row/c"}) EXPECT_EQ(scaleOf(item).x, 0.f);
    // Item i starts at 0.2 + 0.2 i and takes 0.4 seconds.
    advance(0.3);
    EXPECT_GT(scaleOf("row/a").x, 0.f);
    EXPECT_EQ(scaleOf("row/b").x, 0.f);
    advance(0.2);  // 0.5
    EXPECT_GT(scaleOf("row/b").x, 0.f);
    EXPECT_EQ(scaleOf("row/c").x, 0.f);
    advance(0.6);  // 1.1: the last one ends at 1.0
    for (const char* item : {"row/a", "row/b", "row/c"}) EXPECT_FLOAT_EQ(scaleOf(item).x, 1.f);

    // One item starts at half the delay.
    show("one");
    // 0.19 lies just before the single item's start at 0.2, and 0.24 just after it.
    advance(0.19);
    EXPECT_EQ(scaleOf("one/a").x, 0.f);
    advance(0.05);
    EXPECT_GT(scaleOf("one/a").x, 0.f);
}

TEST_F(UiBehavioursTest, AutoDisableGivesEveryShowingAFreshDelay) {
    show("toast");
    advance(1.0);
    EXPECT_TRUE(find("toast")->activeSelf());
    // Shown again before the delay ran out: the delay starts over.
    find("toast")->setActive(false);
    show("toast");
    // Two seconds after the first showing, past its 1.5, so only a restarted delay leaves the
    // object active.
    advance(1.0);
    EXPECT_TRUE(find("toast")->activeSelf());
    advance(0.6);
    EXPECT_FALSE(find("toast")->activeSelf());
    // Hidden by someone else, the old timer must not hide the next showing early.
    show("toast");
    advance(0.5);
    find("toast")->setActive(false);
    show("toast");
    // 1.7 after the first showing but 1.2 after the second; the next step brings the second to 1.6
    // and over its limit.
    advance(1.2);
    EXPECT_TRUE(find("toast")->activeSelf());
    advance(0.4);
    EXPECT_FALSE(find("toast")->activeSelf());
}

TEST_F(UiBehavioursTest, TimeAndDestroyRemovesItsObjectAfterThreeSeconds) {
    advance(2.9);
    EXPECT_NE(find("spark"), nullptr);
    advance(0.2);
    // Lookup by path also finds inactive objects, as show() needs, so null means removed and not
    // just hidden.
    EXPECT_EQ(find("spark"), nullptr);
}

// "round" and "square" have the same picture, an 80 by 80 box whose radius of 40 makes it a
// circle. The offset (36, 36) is inside the box but about 51 from the centre, so it hits a
// transparent corner, and only dontApplyAlphaHit lets it click. "frame" has zero alpha throughout,
// so even its centre is refused.
TEST_F(UiBehavioursTest, ButtonActionLimitsTapsToOpaquePixelsUnlessTold) {
    // Where a tap lands, relative to the button's centre, and whether it clicks.
    struct {
        const char* button;
        Vec2 offset;
        bool clicks;
    } cases[] = {
        {"round", {0, 0}, true},    {"round", {30, 0}, true}, {"round", {36, 36}, false},
        {"square", {36, 36}, true}, {"frame", {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.offset.x) + "," +
                     std::to_string(c.offset.y));
        SceneObject* o = find(c.button);
        int clicks = 0;
        const int id =
            o->getComponent<Button>()->addListener(ButtonEvent::Click, [&](Button&) { ++clicks; });
        const Rect r = o->localRect();
        // Offsets are in the button's local units, so they are added to the centre before the
        // world matrix turns the sum into a pointer position.
        const Vec2 at = o->worldMatrix().apply((r.min + r.max) * 0.5f + c.offset);
        engine().pointer().pointerMove(at);
        engine().pointer().pointerDown(at);
        settle();
        engine().pointer().pointerUp(at);
        settle();
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The listener holds a reference to this round's click counter, so it has to go before the
        // counter does.
        o->getComponent<Button>()->removeListener(id);
    }
}

TEST_F(UiBehavioursTest, OptimSetsSixtyFramesASecond) {
    EXPECT_EQ(engine().targetFrameRate(), 60);
    engine().setTargetFrameRate(1000);
    // A request for 1000 reads back as 240, the upper limit of the setting.
    EXPECT_EQ(engine().targetFrameRate(), 240);
}

}  // namespace
}  // namespace qm::test
