// The scene tree, scene files, references, handlers, life cycle and scene loading.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/ui/label.hpp"
#include "support/engine/engine_test.hpp"

namespace qm {
namespace {

// A component that records its life cycle and offers a handler.
struct Probe : Component {
    // Scene files select this component by this string in "type", handler references start with it
    // ("Probe.poke"), and load warnings quote it, so changing it breaks the JSON and the expected
    // messages below.
    const char* typeName() const override { return "Probe"; }
    // The strings are the JSON keys of a component entry. In kGood the controller gives no label
    // and "hidden" gives no keys beyond its type, yet the scene loads and the missing label stays
    // null. An items path that matches no object fails the load instead.
    void readFields(FieldReader& f) override {
        f.field("count", count);
        f.ref("target", target, true);
        f.ref("label", label, true);
        f.refList("items", items);
        f.handler("onPoke", onPoke);
    }
    void registerHandlers(HandlerRegistry& h) override {
        // The lambda captures this, so the handler may run only while the component is alive. It
        // counts calls and keeps the last argument, which lets a test tell one call from two.
        h.add(*this, "poke", [this](const std::string& arg) {
            ++pokes;
            lastArg = arg;
        });
    }
    // The hooks write "object:event" lines into one log. Tests compare the whole vector, so an
    // extra, missing or reordered call fails them, not just a wrong one.
    void awake() override { log->push_back(object().name() + ":awake"); }
    void onEnable() override { log->push_back(object().name() + ":enable"); }
    void start() override { log->push_back(object().name() + ":start"); }
    void onResume() override { log->push_back(object().name() + ":resume"); }
    void onDisable() override { log->push_back(object().name() + ":disable"); }
    void onDestroy() override { log->push_back(object().name() + ":destroy"); }

    // A function-local static outlives the probes and scenes that write to it, so onDestroy can
    // still log while a scene is torn down. It also carries lines from one test to the next, which
    // is why SetUp clears it.
    static std::vector<std::string>* sharedLog() {
        static std::vector<std::string> l;
        return &l;
    }
    std::vector<std::string>* log = sharedLog();
    int count = 0;
    // Plain pointers into the scene tree, owned by the scene and not by the probe.
    SceneObject* target = nullptr;
    Label* label = nullptr;
    std::vector<SceneObject*> items;
    HandlerBinding onPoke;
    int pokes = 0;
    std::string lastArg;
};

class SceneTest : public test::EngineTest {
  protected:
    // Probe has to be registered before a scene that uses it is loaded, or the loader reports an
    // unknown component type, as it does for "Nope" below.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::global().add<Probe>();
        Probe::sharedLog()->clear();
    }
    // Malformed text makes json::parse throw before the loader runs, so callers pass well-formed
    // JSON and the syntax error test goes through a real file. The name "test.json" is what errors
    // and warnings quote. The caller owns the returned scene, and object pointers taken from it
    // die with it; on failure the result is null and error is filled.
    std::unique_ptr<Scene> build(const std::string& text, SceneLoadError& error) {
        return SceneLoader::loadJson(engine(), nlohmann::json::parse(text), "test.json", error);
    }
};

// Several tests share this scene. Paths start below the root, so "panel/ipucubutton" does not
// mention "T". The two probes, one active and one under an inactive object, are what the life
// cycle and resume tests count on: adding a probe or changing "active" alters their expected logs.
const char* kGood = R"({
  "name": "T",
  "templates": {"row": {"name": "row", "size": [10, 10], "children": [{"name": "cell"}]}},
  "root": {"name": "T", "children": [
    {"name": "panel", "children": [
      {"name": "ipucubutton", "children": [{"name": "ipucu",
         "components": [{"type": "Label", "text": "x"}]}]}
    ]},
    {"name": "controller", "components": [{"type": "Probe", "count": 3,
       "target": "panel/ipucubutton", "items": ["panel", "@ipucu"],
       "onPoke": {"handler": "Probe.poke", "arg": "7", "target": "controller"}}]},
    {"name": "hidden", "active": false, "components": [{"type": "Probe"}]},
    {"name": "copy", "use": "row", "position": [5, 6]}
  ]}
})";

TEST_F(SceneTest, BuildsTreeFieldsReferencesAndHandlers) {
    SceneLoadError error;
    auto scene = build(kGood, error);
    // The lines below dereference the scene, so a failed load has to stop the test here, with the
    // loader's message.
    ASSERT_TRUE(scene) << error.text();
    SceneObject* controller = scene->find("controller");
    ASSERT_TRUE(controller);
    auto* probe = controller->getComponent<Probe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->target, scene->find("panel/ipucubutton"));
    // An unnamed reference finds the object named like the field: none is called "label".
    EXPECT_EQ(probe->label, nullptr);
    ASSERT_EQ(probe->items.size(), 2u);
    // "@ipucu" is looked up by name and reaches an object three levels down, while items[0] is an
    // ordinary path.
    EXPECT_EQ(probe->items[1], scene->find("panel/ipucubutton/ipucu"));
    // The binding carries its handler, argument and target from the file. Its target is the
    // controller itself, so this probe's own counter goes from 0 to 1 and lastArg becomes "7".
    probe->onPoke();
    EXPECT_EQ(probe->pokes, 1);
    EXPECT_EQ(probe->lastArg, "7");
    // Paths: names, child indexes and "@name".
    EXPECT_EQ(scene->find("#0/#0/#0"), scene->find("panel/ipucubutton/ipucu"));
    // An "@name" step can start a longer path: it finds ipucubutton in the tree, then goes on to
    // its child by plain name.
    EXPECT_EQ(scene->find("@ipucubutton/ipucu"), scene->find("panel/ipucubutton/ipucu"));
    EXPECT_EQ(scene->find("panel/nothing"), nullptr);
    // A template use keeps the template's children and takes the object's own keys.
    ASSERT_TRUE(scene->find("copy/cell"));
    EXPECT_EQ(scene->find("copy")->position(), Vec2(5, 6));
}

TEST_F(SceneTest, BrokenFilesNameTheFileAndTheObject) {
    struct Case {
        const char* json;
        const char* mustSay;
    } cases[] = {
        {R"({"root": {"name": "R", "children": [{"name": "a", "components": [{"type": "Nope"}]}]}})",
         "unknown component type 'Nope'"},
        {R"({"root": {"name": "R", "children": [{"name": "a", "components": [{"type": "Probe", "items": ["missing/x"]}]}]}})",
         "names missing object 'missing/x'"},
        {R"({"root": {"name": "R", "children": [{"name": "a", "components": [{"type": "Probe", "onPoke": "Nobody.here"}]}]}})",
         "names missing handler 'Nobody.here'"},
        {R"({"root": {"name": "R", "children": [{"name": "a", "position": "left"}]}})",
         "must be [x, y]"},
        {R"({"root": {"name": "R", "children": [{"components": []}]}})",
         "needs a non-empty \"name\""},
        {R"({"root": {"name": "R", "children": [{"name": "a", "use": "ghost"}]}})",
         "unknown template"},
        {R"({"nothing": 1})", "\"root\""},
    };
    // The rows hold well-formed JSON with one fault apiece. A broken scene gives no partial
    // result: the pointer is null, and the message must hold both the file name and the row's
    // text.
    for (const Case& c : cases) {
        SceneLoadError error;
        auto scene = build(c.json, error);
        EXPECT_FALSE(scene) << c.json;
        EXPECT_NE(error.text().find("test.json"), std::string::npos) << error.text();
        EXPECT_NE(error.text().find(c.mustSay), std::string::npos) << error.text();
    }
    SceneLoadError error;
    // Row 1 is the missing item reference on object "a". This checks the separate object field
    // besides the text, so reordering the table means updating the index.
    auto scene = build(cases[1].json, error);
    EXPECT_EQ(error.object, "a");
}

TEST_F(SceneTest, UnparsableFileSaysWhereItBroke) {
    test::TempDir dir;
    std::string path = dir.path() + "/bad.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it. The doubled comma is what makes the JSON invalid.
    std::ofstream(path) << "{\"root\": {\"name\": \"R\",, }";
    SceneLoadError error;
    EXPECT_FALSE(SceneLoader::loadFile(engine(), path, error));
    EXPECT_NE(error.text().find(path), std::string::npos);
    EXPECT_NE(error.text().find("not valid JSON"), std::string::npos);
}

TEST_F(SceneTest, LifeCycleOrderAndEnableHooks) {
    // Loading runs awake and enable before it returns, but no start, so the first comparison comes
    // before a frame has passed.
    loadSceneJson(kGood);
    auto& log = *Probe::sharedLog();
    // Awake for every component, enable only for active ones; start on the first frame.
    EXPECT_EQ(log,
              (std::vector<std::string>{"controller:awake", "hidden:awake", "controller:enable"}));
    log.clear();
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"controller:start"}));
    log.clear();
    SceneObject* hidden = find("hidden");
    // Three switches within one frame give three hook calls in order, but a single start, which
    // waits for the frame and comes last.
    hidden->setActive(true);
    hidden->setActive(false);
    hidden->setActive(true);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:enable", "hidden:disable", "hidden:enable",
                                             "hidden:start"}));
    log.clear();
    // Destroying waits for the end of the frame, and stops the component's timed tasks.
    auto* probe = hidden->getComponent<Probe>();
    bool fired = false;
    // Passing the probe as the last argument ties the task to that component. It is due after 0.5
    // s, so the 1.0 s advance below would fire it if destroying the probe had not cancelled it.
    engine().scheduler().after(
        0.5, [&] { fired = true; }, probe);
    hidden->destroy();
    EXPECT_TRUE(find("hidden") == nullptr);  // a destroyed object is not found any more
    // The object is already gone from lookups, yet its hooks have not run. They come with the
    // frame, disable before destroy because the object was active.
    EXPECT_TRUE(log.empty());
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:disable", "hidden:destroy"}));
    advance(1.0);
    EXPECT_FALSE(fired);
}

TEST_F(SceneTest, ComingBackToTheWindowResumesOnceAndNeverAtLaunch) {
    loadSceneJson(kGood);
    auto& log = *Probe::sharedLog();
    // This frame lets the controller's probe start. Its start line is then cleared, so what
    // follows in the log can only come from window events.
    settle();
    log.clear();
    // The window's first focus at launch is no return.
    engine().windowBack();
    settle();
    EXPECT_TRUE(log.empty());
    // Minimising sends several events each way (minimised, focus lost; restored, focus gained,
    // shown): one return, delivered at the next frame to the active, started components only.
    engine().windowAway();
    engine().windowAway();
    settle();
    EXPECT_TRUE(log.empty());
    engine().windowBack();
    engine().windowBack();
    engine().windowBack();
    // Coming back merely notes the return; the hook runs in the next frame. The three calls above
    // therefore end as one resume line, and the settle after that adds none.
    EXPECT_TRUE(log.empty());
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"controller:resume"}));
    log.clear();
    settle();
    EXPECT_TRUE(log.empty());
    // A component made active since then hears of the next return once it has started.
    find("hidden")->setActive(true);
    // The newly active probe has to start before it can hear of a return. Clearing the log
    // afterwards drops its enable and start lines.
    settle();
    log.clear();
    engine().windowAway();
    engine().windowBack();
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"controller:resume", "hidden:resume"}));
}

TEST_F(SceneTest, InstantiateCopiesATemplateAndAnObject) {
    Scene& scene = loadSceneJson(kGood);
    SceneObject* parent = scene.find("panel");
    // The string overload copies a template from the scene file; the one taking an object, used
    // further down, copies a live object with its components. An unknown template name gives null
    // rather than an exception.
    SceneObject* a = scene.instantiate("row", parent);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(a->findChild("cell"));
    SceneObject* ctl = scene.find("controller");
    SceneObject* b = scene.instantiate(*ctl, parent);
    ASSERT_TRUE(b);
    auto* probe = b->getComponent<Probe>();
    ASSERT_TRUE(probe);
    // The copy's count is 3 and not the default 0, so field values come along with the component.
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(scene.instantiate("nothing", parent), nullptr);
}

TEST_F(SceneTest, TransformsComposeDownTheTree) {
    Scene& scene = loadSceneJson(R"({"root": {"name": "R", "children": [
        {"name": "box", "anchor": [0, 0], "pivot": [0, 0], "position": [100, 200], "size": [200, 100],
         "children": [{"name": "mid", "size": [20, 20]}]},
        {"name": "spun", "position": [0, 0], "size": [100, 20], "rotation": 90, "scale": 2}
    ]}})");
    SceneObject* mid = scene.find("box/mid");
    // The box covers x 100 to 300 and y 200 to 300. The child gives no anchor, pivot or position
    // and sits at the box's centre: 100 + 200/2 = 200 and 200 + 100/2 = 250.
    EXPECT_NEAR(mid->worldPosition().x, 200.f, 1e-3);
    EXPECT_NEAR(mid->worldPosition().y, 250.f, 1e-3);
    // The target is in screen space, so it must be converted back through the parent's transform.
    // Storing it as the local position would put the child elsewhere, since the box is offset.
    mid->setWorldPosition({10.f, 20.f});
    EXPECT_NEAR(mid->worldPosition().x, 10.f, 1e-3);
    EXPECT_NEAR(mid->worldPosition().y, 20.f, 1e-3);
    SceneObject* spun = scene.find("spun");
    // 100x20 turned a quarter and doubled: 40 wide, 200 tall around the screen centre.
    EXPECT_TRUE(spun->containsScreenPoint({270.f, 480.f + 90.f}));
    // After the turn the half width is 20, so 60 to the side is outside, while 90 down is within
    // the half height of 100. Without the rotation both answers would flip.
    EXPECT_FALSE(spun->containsScreenPoint({270.f + 60.f, 480.f}));
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenReplacesTheScene) {
    test::TempDir dir;
    std::string scenes = dir.path() + "/scenes";
    std::filesystem::create_directories(scenes);
    std::ofstream(scenes + "/One.json") << R"({"name": "One", "root": {"name": "One"}})";
    std::ofstream(scenes + "/Two.json") << R"({"name": "Two", "root": {"name": "Two", "children": [
        {"name": "part", "include": "two_part.json"}]}})";
    std::ofstream(scenes + "/two_part.json")
        << R"({"name": "ignored", "children": [{"name": "inner"}]})";
    config_.assetDir = dir.path();
    // The asset folder is set first so that the restarted engine finds the scene files written
    // above.
    restart();
    engine().scenes().setSceneList({"One", "Two"});
    ASSERT_TRUE(engine().scenes().loadNow("One"));
    // The index counts from 0 in the scene list, so 1 means "Two".
    auto load = engine().scenes().loadAsync(1);
    std::vector<float> seen;
    while (!load->isDone()) {
        // Progress is read before the frame runs, so the first sample is the 0 of a load that has
        // not advanced. The last sample, taken just before the load is done, must be 0.9, and
        // scene "One" stays active through the whole loop.
        seen.push_back(load->progress());
        EXPECT_EQ(engine().scenes().activeName(), "One");
        settle();
    }
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(engine().scenes().activeName(), "Two");
    EXPECT_TRUE(find("part/inner"));  // the include's keys yield to the including object's
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.front(), 0.f);
    for (float p : seen) EXPECT_LE(p, 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    // An unknown scene fails at once and the current scene stays.
    EXPECT_TRUE(engine().scenes().loadAsync("Nowhere")->failed());
    EXPECT_EQ(engine().scenes().activeName(), "Two");
}

TEST_F(SceneTest, SharedTemplateFilesStyleEveryScene) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/styles");
    std::ofstream(dir.path() + "/styles/theme.json")
        << R"({"title": {"name": "title", "size": [300, 40], "components": [{"type": "Label", "fontSize": 30}]}})";
    std::ofstream(dir.path() + "/S.json")
        << R"({"templateFiles": ["styles/theme.json"], "root": {"name": "S",
        "children": [{"name": "heading", "use": "title"}]}})";
    SceneLoadError error;
    auto scene = SceneLoader::loadFile(engine(), dir.path() + "/S.json", error);
    ASSERT_TRUE(scene) << error.text();
    EXPECT_EQ(scene->find("heading")->size(), Vec2(300, 40));
    // A styled label keeps the style's font and brings its own text.
    std::ofstream(dir.path() + "/T.json")
        << R"({"templateFiles": ["styles/theme.json"], "root": {"name": "T",
        "children": [{"name": "caption", "use": "title",
                      "components": [{"type": "Label", "text": "Hello"}, {"type": "Probe", "count": 2}]}]}})";
    auto styled = SceneLoader::loadFile(engine(), dir.path() + "/T.json", error);
    ASSERT_TRUE(styled) << error.text();
    auto* label = styled->find("caption")->getComponent<Label>();
    ASSERT_NE(label, nullptr);
    // Component entries merge by type: the caption's Label sets the text and keeps fontSize 30
    // from the template, while Probe, which the template lacks, is added. Hence two components,
    // not three.
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_FLOAT_EQ(label->fontSize(), 30.f);
    EXPECT_EQ(styled->find("caption")->getComponent<Probe>()->count, 2);
    EXPECT_EQ(styled->find("caption")->components().size(), 2u);
    std::ofstream(dir.path() + "/Bad.json")
        << R"({"templateFiles": ["../x.json"], "root": {"name": "B"}})";
    // A template file name that climbs out with ".." fails the whole load.
    EXPECT_FALSE(SceneLoader::loadFile(engine(), dir.path() + "/Bad.json", error));
    EXPECT_NE(error.text().find("relative name"), std::string::npos);
}

TEST_F(SceneTest, KeysAndFieldsThatNothingReadsAreWarnedAbout) {
    SceneLoadError error;
    auto scene = build(R"({"name": "W", "sreen": [1, 2], "root": {"name": "W", "children": [
        {"name": "typo", "postion": [5, 6], "position": [1, 2]},
        {"name": "stray", "components": [{"type": "Probe", "count": 2, "cuont": 3},
                                         {"type": "Label", "text": "x", "fontSzie": 9}]},
        {"name": "clean", "components": [{"type": "Probe", "target": null, "items": []}]}]}})",
                       error);
    // The scene loads as if the stray keys were not there.
    ASSERT_TRUE(scene) << error.text();
    EXPECT_EQ(scene->find("typo")->position(), Vec2(1, 2));
    EXPECT_EQ(scene->find("stray")->getComponent<Probe>()->count, 2);
    // The whole list is compared, so it also proves what is absent: "clean" gives no warning for a
    // null target or an empty list, and "typo" none for its correct "position". Order matters too:
    // the scene's own key comes first, then objects in file order.
    EXPECT_EQ(scene->loadWarnings(),
              (std::vector<std::string>{
                  "scene file test.json: unknown key 'sreen'",
                  "scene file test.json, object typo: unknown key 'postion'",
                  "scene file test.json, object stray: Probe does not read field 'cuont'",
                  "scene file test.json, object stray: Label does not read field 'fontSzie'"}));
}

TEST_F(SceneTest, AnObjectFileBringsTemplatesForItsRepeatedObjects) {
    test::TempDir dir;
    std::ofstream(dir.path() + "/S.json") << R"({"root": {"name": "S", "children": [
        {"include": "row.json"}, {"name": "later", "use": "cell"}]}})";
    std::ofstream(dir.path() + "/row.json") << R"({"name": "row",
        "templates": {"cell": {"name": "cell", "size": [30, 30], "children": [{"name": "Text",
            "components": [{"type": "Label", "fontSize": 20}]}]}},
        "children": [{"use": "cell", "name": "a", "position": [0, 0]},
                     {"use": "cell", "name": "b", "position": [40, 0]}]})";
    SceneLoadError error;
    auto scene = SceneLoader::loadFile(engine(), dir.path() + "/S.json", error);
    ASSERT_TRUE(scene) << error.text();
    // No warning here means that "templates" inside an included object file is a key the loader
    // knows.
    EXPECT_TRUE(scene->loadWarnings().empty());
    // The first object in S.json has no name of its own and takes "row" from the included file.
    // Below it, "b" keeps its own position and gets its 30 by 30 size from the template.
    EXPECT_EQ(scene->find("row/b")->position(), Vec2(40, 0));
    EXPECT_EQ(scene->find("row/b")->size(), Vec2(30, 30));
    EXPECT_FLOAT_EQ(scene->find("row/a/Text")->getComponent<Label>()->fontSize(), 20.f);
    // Objects after the file see its templates too, as code that instantiates them does.
    EXPECT_TRUE(scene->find("later/Text"));
    // The template stays with the scene after loading, where code can still look it up by name.
    EXPECT_TRUE(scene->hasTemplate("cell"));
}

}  // namespace
}  // namespace qm
