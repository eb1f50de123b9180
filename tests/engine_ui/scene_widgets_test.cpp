/*
 * Loads one scene from JSON text and checks that each widget's fields arrive in the component
 * built from it, then taps a button to see its events reach a handler. A small test component is
 * registered as a scene type first, so the JSON can place it on the root and buttons can name its
 * handlers. Loading builds the objects, and the checks look them up by path below the root. The
 * tap comes after the field checks, and its effect is read from the counters in the test
 * component.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/line_drawer.hpp"
#include "engine/ui/screen_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "support/engine/engine_test.hpp"

namespace qm {
namespace {

// Stands in for a manager: offers the handlers the scene's buttons bind to.
struct TestHandlers : Component {
    // Must match both the "type" in the scene JSON and the part before the dot in "Test.go" and
    // "Test.down".
    const char* typeName() const override { return "Test"; }
    void registerHandlers(HandlerRegistry& h) override {
        // The click handler ignores its argument, because the button binds it as a plain string
        // without one.
        h.add(*this, "go", [this](const std::string&) { ++clicks; });
        // Keeps the argument so the test can tell that the "arg" of the object form of a binding
        // was passed on.
        h.add(*this, "down", [this](const std::string& a) { downArg = a; });
    }
    int clicks = 0;
    std::string downArg;
};

class SceneWidgets : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Has to happen before a scene is loaded, since the JSON asks for a component of this type
        // by name.
        ComponentRegistry::global().add<TestHandlers>();
    }
};

// Every widget type reads its fields from a scene file, and a button bound to a handler by
// name calls it when tapped.
TEST_F(SceneWidgets, WidgetsComeFromSceneFilesAndButtonsCallTheirHandlers) {
    // The JSON covers both ways to bind a button: "onClick" is just a handler name, while "onDown"
    // is an object with a name and an argument. It also has references to objects further down the
    // file: the slider names "@fill", which is its own child.
    Scene& s = loadSceneJson(R"({
      "name": "Widgets",
      "root": { "name": "Widgets", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
        "components": [ { "type": "Test" } ],
        "children": [
          { "name": "panel", "size": [400, 300],
            "components": [ { "type": "Image", "color": "#112233", "cornerRadius": 12,
                              "alphaHitThreshold": 0.2 },
                            { "type": "ScreenGroup", "alpha": 0.5, "interactable": true } ],
            "children": [
              { "name": "title", "size": [300, 40],
                "components": [ { "type": "Label", "text": "<b>HANE</b> 7", "fontSize": 30,
                                  "alignment": "middleCenter", "color": "#ffffff",
                                  "bestFit": true, "minSize": 10, "maxSize": 30 } ] },
              { "name": "go", "position": [0, 80], "size": [120, 60],
                "components": [ { "type": "Image" },
                                { "type": "Button", "onClick": "Test.go",
                                  "onDown": { "handler": "Test.down", "arg": "letter3" },
                                  "transition": "scale" } ] },
              { "name": "bar", "position": [0, -80], "size": [200, 20],
                "components": [ { "type": "Slider", "value": 0.25, "fillRect": "@fill" } ],
                "children": [ { "name": "fill", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                "size": [0, 0], "components": [ { "type": "Image" } ] } ] },
              { "name": "row", "position": [0, 120], "size": [300, 40],
                "components": [ { "type": "LayoutGroup", "direction": "horizontal",
                                  "spacing": 4, "padding": [1, 2, 3, 4],
                                  "childAlignment": "middleCenter" } ] },
              { "name": "line", "components": [ { "type": "LineDrawer", "start": [1, 2],
                                                   "end": [30, 40], "width": 5 } ] },
              { "name": "list", "components": [ { "type": "ScrollView", "horizontal": true,
                                                   "vertical": false } ],
                "children": [ { "name": "Content" } ] }
            ] }
        ] }
    })");
    // A missing component ends the test here, before the pointer is read after the tap.
    auto* handlers = s.root().getComponent<TestHandlers>();
    ASSERT_NE(handlers, nullptr);

    auto* title = find("panel/title")->getComponent<Label>();
    ASSERT_NE(title, nullptr);
    // The label hands back its source text with the tags still in it.
    EXPECT_EQ(title->text(), "<b>HANE</b> 7");
    EXPECT_EQ(title->hAlign(), HAlign::Center);
    EXPECT_TRUE(title->bestFit());
    // Alpha is set on the ScreenGroup component but read from the object that carries it.
    EXPECT_FLOAT_EQ(find("panel")->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(find("panel")->getComponent<Image>()->alphaHitThreshold(), 0.2f);
    auto* slider = find("panel/bar")->getComponent<Slider>();
    EXPECT_EQ(slider->fillRect(), find("panel/bar/fill"));
    // The file gives the fill an anchorMax of 1, and the slider's value of 0.25 replaces it, so
    // the fill spans a quarter of the bar.
    EXPECT_FLOAT_EQ(find("panel/bar/fill")->rect().anchorMax.x, 0.25f);
    auto* row = find("panel/row")->getComponent<LayoutGroup>();
    // Padding [1, 2, 3, 4] puts its second number on the right side.
    EXPECT_FLOAT_EQ(row->padding.right, 2.f);
    EXPECT_EQ(row->childAlignment, (Vec2{0.5f, 0.5f}));
    // Index 1 is the end point of the line.
    EXPECT_EQ(find("panel/line")->getComponent<LineDrawer>()->position(1), (Vec2{30.f, 40.f}));
    // The JSON sets no content field, so the view has to pick up its child called "Content".
    EXPECT_EQ(find("panel/list")->getComponent<ScrollView>()->content(),
              find("panel/list/Content"));

    // One tap is a press and a release, so it sets off both onDown and onClick.
    tap("panel/go");
    EXPECT_EQ(handlers->clicks, 1);
    EXPECT_EQ(handlers->downArg, "letter3");
    // The pressed look is undone after the release.
    EXPECT_FLOAT_EQ(find("panel/go")->scale().x, 1.f);
    // The panel around the button has an Image too, and the hit must go to the button, not to its
    // parent.
    EXPECT_EQ(PointerInput::hitTest(s, find("panel/go")->worldPosition()), find("panel/go"));
}

}  // namespace
}  // namespace qm
