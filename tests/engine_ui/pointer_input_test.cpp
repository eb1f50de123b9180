/*
 * Builds small scene trees, feeds a PointerInput with presses, moves, releases and typed text, and
 * checks which object is hit, which button events fire and how widgets react. The input calls only
 * queue: nothing reaches the scene until dispatch() runs on a root, which then works through the
 * queued events in order. Button listeners append "event:name" strings to one shared log, so a
 * test compares whole sequences, including events that must not appear. Hit tests are also made
 * directly through the static hitTest(), which needs no queued events. Hover carries over from one
 * gesture to the next, so later expected sequences depend on where the pointer was left.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/screen_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "ui_test_util.hpp"

namespace qm {
namespace {

using test::box;
using test::makeRoot;

struct PointerFixture : ::testing::Test {
    std::unique_ptr<SceneObject> root = makeRoot();
    PointerInput input;
    std::vector<std::string> log;

    // The Image gives the button a surface to hit. Each listener keeps its own copies of name and
    // tag, because it runs long after this call has returned; it also holds this, so the log must
    // exist whenever events are dispatched.
    Button& button(SceneObject& parent, const std::string& name, Vec2 at,
                   Vec2 size = {100.f, 100.f}) {
        SceneObject& o = box(parent, name, at, size);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        for (auto [ev, tag] : {std::pair{ButtonEvent::Down, "down"},
                               {ButtonEvent::Up, "up"},
                               {ButtonEvent::Enter, "enter"},
                               {ButtonEvent::Exit, "exit"},
                               {ButtonEvent::Click, "click"}})
            b.addListener(ev, [this, name, tag = std::string(tag)](Button&) {
                log.push_back(tag + ":" + name);
            });
        return b;
    }
    // Each helper queues one event and dispatches it at once, so one call stands for one frame.
    // Tests that need several events in a frame call input directly and dispatch once.
    void down(Vec2 p) { input.pointerDown(p), input.dispatch(*root); }
    void move(Vec2 p) { input.pointerMove(p), input.dispatch(*root); }
    void up(Vec2 p) { input.pointerUp(p), input.dispatch(*root); }
};

TEST_F(PointerFixture, HitTestPicksTheTopmostTargetAndHonoursItsRules) {
    SceneObject& back = box(*root, "back", {0.f, 0.f}, {200.f, 200.f});
    back.addComponent<Image>();
    SceneObject& front = box(*root, "front", {50.f, 50.f}, {100.f, 100.f});
    Image& frontImg = front.addComponent<Image>();
    // The label covers all of front and is its child, so it would win every hit on front if labels
    // were raycast targets by default.
    SceneObject& label = box(front, "label", {0.f, 0.f}, {100.f, 100.f});
    label.addComponent<Label>().setText("not a target by default");

    // The point lies in back (0..200) and in front (50..150); the later sibling is drawn on top
    // and wins.
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 100.f}), &front);
    EXPECT_EQ(PointerInput::hitTest(*root, {10.f, 10.f}), &back);
    EXPECT_EQ(PointerInput::hitTest(*root, {300.f, 300.f}), nullptr);

    frontImg.setRaycastTarget(false);
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 100.f}), &back);
    frontImg.setRaycastTarget(true);
    front.setActive(false);
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 100.f}), &back);
    front.setActive(true);

    // A group that lets the pointer through hides its whole subtree from hit tests.
    ScreenGroup& g = front.addComponent<ScreenGroup>();
    g.setBlocksRaycasts(false);
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 100.f}), &back);
    g.setBlocksRaycasts(true);
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 100.f}), &front);

    // Rotated objects are hit in their own shape: a 45° diamond misses its bounding corners.
    SceneObject& dia = box(*root, "dia", {400.f, 400.f}, {100.f, 100.f});
    // The centre pivot puts the middle of the square at 400,400, so the turn happens around that
    // point.
    dia.rect().pivot = {0.5f, 0.5f};
    dia.setRotation(45.f);
    dia.addComponent<Image>();
    EXPECT_EQ(PointerInput::hitTest(*root, {400.f, 400.f}), &dia);
    // Half the diagonal is 50 * 1.414 = 70.7, and a point is inside while |dx| + |dy| stays below
    // that. 45 + 45 = 90 misses although the unturned square would contain it; 65 + 0 hits
    // although the unturned square ends at 50.
    EXPECT_EQ(PointerInput::hitTest(*root, {400.f + 45.f, 400.f + 45.f}), nullptr);
    EXPECT_EQ(PointerInput::hitTest(*root, {400.f + 65.f, 400.f}), &dia);
}

TEST_F(PointerFixture, AlphaThresholdLetsTransparentPartsThrough) {
    std::string png = test::halfOpaquePng("half.png", 8, 8, 255, 0, 0);
    SceneObject& back = box(*root, "back", {0.f, 0.f}, {200.f, 100.f});
    back.addComponent<Image>();
    SceneObject& front = box(*root, "front", {0.f, 0.f}, {200.f, 100.f});
    Image& img = front.addComponent<Image>();
    img.setSprite(png);
    // The threshold needs a picture to read alpha from, so the test stops here if the sprite did
    // not load.
    ASSERT_NE(img.picture(), nullptr);

    // Threshold 0: the whole rectangle.
    EXPECT_EQ(PointerInput::hitTest(*root, {150.f, 50.f}), &front);
    // The picture is stretched to 200 wide: x 50 falls in its opaque left half and stays on front,
    // while x 150 falls in the transparent right half, below 0.5, and goes on to back.
    img.setAlphaHitThreshold(0.5f);
    EXPECT_EQ(PointerInput::hitTest(*root, {50.f, 50.f}), &front);
    EXPECT_EQ(PointerInput::hitTest(*root, {150.f, 50.f}), &back);
}

TEST_F(PointerFixture, ClickOnlyWhenReleasedOverTheSameButton) {
    button(*root, "a", {0.f, 0.f});
    button(*root, "b", {200.f, 0.f});

    down({50.f, 50.f});
    up({50.f, 50.f});
    EXPECT_EQ(log, (std::vector<std::string>{"enter:a", "down:a", "up:a", "click:a"}));

    log.clear();
    // No "enter:a" this time: the pointer was still over a after the first click.
    down({50.f, 50.f});
    move({250.f, 50.f});
    up({250.f, 50.f});
    // The up goes to the pressed button, and there is no click on either.
    EXPECT_EQ(log, (std::vector<std::string>{"down:a", "exit:a", "enter:b", "up:a"}));

    log.clear();
    // The pointer already rests on b, so the press comes without an enter. Leaving b and coming
    // back before the release still counts as a click.
    down({250.f, 50.f});
    move({50.f, 50.f});
    move({250.f, 50.f});
    up({250.f, 50.f});
    EXPECT_EQ(log, (std::vector<std::string>{"down:b", "exit:b", "enter:a", "exit:a", "enter:b",
                                             "up:b", "click:b"}));
}

TEST_F(PointerFixture, HeldSwipeAcrossThreeButtonsEntersAndExitsInOrder) {
    SceneObject& palette = box(*root, "palette", {0.f, 400.f}, {540.f, 100.f});
    button(palette, "A", {0.f, 0.f});
    button(palette, "S", {150.f, 0.f});
    button(palette, "L", {300.f, 0.f});

    down({50.f, 450.f});
    EXPECT_TRUE(input.isHeld());
    EXPECT_TRUE(input.pressedThisFrame());
    // Thirteen moves from 50 to 350 go into one dispatch, and every crossing must still be
    // reported; looking only at the last position would lose S. The stops at 125 and 275 fall in
    // the gaps between buttons, so the exit comes before the next enter.
    for (float x = 50.f; x <= 350.f; x += 25.f) {
        input.pointerMove({x, 450.f});
    }
    input.dispatch(*root);
    // This dispatch held only moves, so the press flag of the previous one is gone while the
    // pointer is still held.
    EXPECT_FALSE(input.pressedThisFrame());
    // Back onto S while still held.
    move({200.f, 450.f});
    // A was pressed, so A hears the up although the pointer is over S, and no click follows.
    up({200.f, 450.f});
    EXPECT_TRUE(input.releasedThisFrame());
    EXPECT_FALSE(input.isHeld());
    EXPECT_EQ(log, (std::vector<std::string>{"enter:A", "down:A", "exit:A", "enter:S", "exit:S",
                                             "enter:L", "exit:L", "enter:S", "up:A"}));
}

TEST_F(PointerFixture, NotInteractableButtonsAndGroupsSwallowEvents) {
    Button& a = button(*root, "a", {0.f, 0.f});
    // Hover is still tracked for a button that is not interactable, though its listeners hear
    // nothing. That is why a later reports an exit without an enter in the log.
    a.setInteractable(false);
    down({50.f, 50.f});
    up({50.f, 50.f});
    EXPECT_TRUE(log.empty());

    // A panel over the button with a non-interactable group: nothing reaches the button below.
    a.setInteractable(true);
    SceneObject& panel = box(*root, "panel", {0.f, 0.f}, {540.f, 960.f});
    panel.addComponent<Image>();
    SceneObject& inner = box(panel, "inner", {0.f, 0.f}, {100.f, 100.f});
    inner.addComponent<Image>();
    Button& b = inner.addComponent<Button>();
    int clicks = 0;
    b.addListener(ButtonEvent::Click, [&](Button&) { ++clicks; });
    ScreenGroup& g = panel.addComponent<ScreenGroup>();
    // The group switches off the button inside the panel, but the panel's objects still take the
    // hit, so the press does not fall through to a.
    g.setInteractable(false);
    down({50.f, 50.f});
    up({50.f, 50.f});
    EXPECT_EQ(clicks, 0);
    // The pointer has left the covered button; that is all it heard.
    EXPECT_EQ(log, (std::vector<std::string>{"exit:a"}));
    g.setInteractable(true);
    down({50.f, 50.f});
    up({50.f, 50.f});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerFixture, ListenerThatDestroysItsButtonIsSafe) {
    // The button lives in a tree of its own, so that a listener can destroy that whole tree while
    // root survives for the release at the end.
    auto owner = makeRoot();
    SceneObject* o = &box(*owner, "gone", {0.f, 0.f}, {100.f, 100.f});
    o->addComponent<Image>();
    Button& b = o->addComponent<Button>();
    // This runs in the middle of dispatch: afterwards neither the remaining listeners nor the
    // dispatch itself may touch the button or the tree it was given.
    b.addListener(ButtonEvent::Down, [&](Button&) { owner.reset(); });
    b.addListener(ButtonEvent::Down,
                  [&](Button&) { ADD_FAILURE() << "ran after its object died"; });
    // Spelled out because the down() helper dispatches to root, not to owner.
    input.pointerDown({50.f, 50.f});
    input.dispatch(*owner);
    EXPECT_EQ(owner, nullptr);
    // The pointer input keeps no dangling reference: the release goes nowhere.
    up({50.f, 50.f});
}

TEST_F(PointerFixture, ScrollViewDragsContentAndClipsHits) {
    SceneObject& view = box(*root, "view", {0.f, 100.f}, {200.f, 100.f});
    view.addComponent<Image>();
    ScrollView& sv = view.addComponent<ScrollView>();
    sv.setAxes(true, false);
    SceneObject& content = box(view, "Content", {0.f, 0.f}, {600.f, 100.f});
    // awake() is called by hand once the "Content" child exists; content() then returns that
    // child.
    sv.awake();
    ASSERT_EQ(sv.content(), &content);
    button(content, "card", {450.f, 0.f});

    EXPECT_FLOAT_EQ(sv.horizontalNormalizedPosition(), 0.f);
    // The content is 600 wide in a 200 wide view, which leaves 400 to scroll: 0.5 puts it at -200,
    // and values past 1 are held at 1.
    sv.setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content.worldPosition().x, -200.f, 0.01f);
    EXPECT_NEAR(sv.horizontalNormalizedPosition(), 0.5f, 1e-4f);
    sv.setHorizontalNormalizedPosition(7.f);
    EXPECT_NEAR(sv.horizontalNormalizedPosition(), 1.f, 1e-4f);
    sv.setNormalizedPosition({0.f, 0.f});

    // The card at x 300..400 of the content lies outside the 200-wide view: not hit there.
    EXPECT_EQ(PointerInput::hitTest(*root, {350.f, 150.f}), nullptr);

    // Dragging left by 100 moves the content left and shows the card; no click comes of it.
    down({150.f, 150.f});
    // The whole way from 150 to 50 counts, the first 30 included: 100 of 400 gives 0.25.
    move({120.f, 150.f});
    move({50.f, 150.f});
    up({50.f, 150.f});
    EXPECT_NEAR(content.worldPosition().x, -100.f, 0.01f);
    EXPECT_NEAR(sv.horizontalNormalizedPosition(), 0.25f, 1e-4f);
    EXPECT_EQ(PointerInput::hitTest(*root, {250.f, 150.f}), nullptr);  // still outside the view
    EXPECT_EQ(PointerInput::hitTest(*root, {150.f, 150.f}), &view);
    // At the end the content sits at -400, so the card at 450..550 of the content shows at
    // 50..150.
    sv.setHorizontalNormalizedPosition(1.f);
    EXPECT_EQ(PointerInput::hitTest(*root, {100.f, 150.f})->name(), "card");

    // Dragging far past the end stops at the end.
    down({10.f, 150.f});
    move({190.f, 150.f});
    move({190.f + 900.f, 150.f});
    // The release at 190 is not taken as a drag back from 1090; the position stays at the start.
    up({190.f, 150.f});
    EXPECT_NEAR(sv.horizontalNormalizedPosition(), 0.f, 1e-4f);

    // Vertically: 1 is the top end and 0 the bottom.
    sv.setAxes(false, true);
    // 500 high in a 100 high view leaves 400 to scroll, so at 0 the content's top lies 400 above
    // the view's top at y 100.
    content.setSize({200.f, 500.f});
    sv.setVerticalNormalizedPosition(1.f);
    EXPECT_NEAR(content.worldPosition().y, 100.f, 0.01f);
    sv.setVerticalNormalizedPosition(0.f);
    EXPECT_NEAR(content.worldPosition().y, 100.f - 400.f, 0.01f);
}

TEST_F(PointerFixture, SliderFollowsPressAndDrag) {
    SceneObject& o = box(*root, "slider", {100.f, 100.f}, {200.f, 20.f});
    // No Image is added: the press reaches the slider without one.
    Slider& s = o.addComponent<Slider>();
    SceneObject& fill = box(o, "fill", {0.f, 0.f}, {0.f, 0.f});
    fill.rect().anchorMax = {0.f, 1.f};
    s.setFillRect(&fill);
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });

    // The slider spans x 100..300, so 150 gives 50 / 200 = 0.25, and 900 is held at 1.
    down({150.f, 110.f});
    EXPECT_NEAR(s.value(), 0.25f, 1e-4f);
    move({250.f, 110.f});
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    move({900.f, 110.f});
    up({900.f, 110.f});
    EXPECT_FLOAT_EQ(s.value(), 1.f);
    // One call for the press and one for each move; the release changes nothing and is not
    // reported.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(fill.rect().anchorMax.x, 1.f);

    s.setValue(0.4f);
    EXPECT_FLOAT_EQ(fill.rect().anchorMax.x, 0.4f);
    s.setValueWithoutNotify(0.1f);
    // Three from the pointer and one from setValue(0.4); the quiet setter adds none.
    EXPECT_EQ(heard.size(), 4u);
    s.setRange(0.f, 100.f);
    s.setValue(250.f);
    EXPECT_FLOAT_EQ(s.value(), 100.f);
}

TEST_F(PointerFixture, InputFieldTakesTypedTextWhileFocused) {
    SceneObject& o = box(*root, "InputField", {0.f, 0.f}, {300.f, 50.f});
    o.addComponent<Image>();
    InputField& f = o.addComponent<InputField>();
    Label& text = box(o, "Text", {0.f, 0.f}, {300.f, 50.f}).addComponent<Label>();
    Label& ph = box(o, "Placeholder", {0.f, 0.f}, {300.f, 50.f}).addComponent<Label>();
    ph.setText("Nickname");
    f.awake();
    f.setCharacterLimit(6);
    std::vector<std::string> ended;
    f.addEndEditListener([&](const std::string& t) { ended.push_back(t); });
    EXPECT_TRUE(ph.object().activeSelf());

    // Typing before focus goes nowhere.
    input.textInput("x");
    // Text that arrives without focus is dropped, not kept for the field that gets focus later.
    input.dispatch(*root);
    EXPECT_EQ(f.text(), "");

    down({10.f, 10.f});
    up({10.f, 10.f});
    EXPECT_TRUE(f.isFocused());
    input.textInput("Dağ");
    input.textInput("\nİş<b>");  // a line break is dropped, the limit cuts after "<"
    // The field holds "Dağİş<" at its limit of six, and the backspace takes the "<". The limit
    // counts characters, not bytes: ğ, İ and ş take two bytes each in UTF-8.
    input.backspace();
    input.dispatch(*root);
    EXPECT_EQ(f.text(), "Dağİş");
    EXPECT_EQ(text.text(), "Dağİş");
    // With rich text off, typed tags show as plain characters instead of styling the label.
    EXPECT_FALSE(text.richText());
    EXPECT_FALSE(ph.object().activeSelf());

    // A tap elsewhere ends the edit once.
    down({400.f, 400.f});
    up({400.f, 400.f});
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Dağİş"}));

    f.setPassword(true);
    // One star for each of the five characters, not for each of the eight bytes.
    EXPECT_EQ(text.text(), "*****");
    f.setText("");
    EXPECT_TRUE(ph.object().activeSelf());
}

}  // namespace
}  // namespace qm
