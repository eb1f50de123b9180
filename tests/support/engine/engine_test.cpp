/*
 * Gives each test its own engine on its own temporary data folder. SetUp registers components,
 * creates the folder and calls makeEngine, which opens the stores and runs the prepare hook;
 * TearDown undoes this in reverse. Scene helpers throw on failure, which gtest reports as a failed
 * test, so callers get a usable reference.
 */
#include "support/engine/engine_test.hpp"

#include <filesystem>

#include "engine/device/device.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/register_engine_components.hpp"
#include "platform/headless/headless_runner.hpp"

namespace qm::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quillmere-test-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void EngineTest::registerComponents() {
    registerEngineComponents();
}

void EngineTest::SetUp() {
    // A virtual call, so a derived fixture can register more before the engine exists.
    registerComponents();
    std::string tmpl = (fs::temp_directory_path() / "quillmere-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    ASSERT_NE(made, nullptr);
    dataDir_ = made;
    config_.dataDir = dataDir_;
    config_.assetDir = QM_BUILD_ASSET_DIR;
    // A fixed seed keeps random choices the same from run to run.
    config_.seed = 12345;
    makeEngine();
}

void EngineTest::makeEngine() {
    engine_ = std::make_unique<Engine>(config_);
    std::string error;
    ASSERT_TRUE(engine_->openStores(&error)) << error;
    prepare(*engine_);
}

void EngineTest::TearDown() {
    // The engine goes first because its stores are open in the folder removed next.
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

Scene& EngineTest::scene() {
    Scene* s = engine_->scenes().active();
    if (!s) throw std::runtime_error("no active scene");
    return *s;
}

void EngineTest::setDeviceLanguage(const std::string& code) {
    Device::setLanguageOverride(code);
}

Scene& EngineTest::loadSceneJson(const std::string& sceneJson) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    auto doc = nlohmann::json::parse(sceneJson, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("test scene is not valid JSON");
    SceneLoadError error;
    // Named as if it lay beside the game's scenes, so its "include" and "templateFiles" reach
    // the game's own object files and styles.
    auto built =
        SceneLoader::loadJson(*engine_, doc, engine_->assetPath("scenes/test-scene.json"), error);
    if (!built) throw std::runtime_error(error.text());
    // Has to run before the move below empties built.
    expectNoLoadWarnings(*built);
    engine_->scenes().activate(std::move(built));
    return scene();
}

void EngineTest::expectNoLoadWarnings(const Scene& loaded) {
    for (const std::string& line : loaded.loadWarnings()) ADD_FAILURE() << line;
}

Scene& EngineTest::loadScene(const std::string& name) {
    SceneLoadError error;
    if (!engine_->scenes().loadNow(name, &error)) throw std::runtime_error(error.text());
    expectNoLoadWarnings(scene());
    return scene();
}

void EngineTest::advance(double seconds) {
    HeadlessRunner runner(*engine_);
    runner.advance(seconds);
}

void EngineTest::settle() {
    HeadlessRunner runner(*engine_);
    runner.settle();
}

SceneObject* EngineTest::find(const std::string& path) {
    Scene* s = engine_->scenes().active();
    return s ? s->find(path) : nullptr;
}

void EngineTest::tap(const std::string& path) {
    SceneObject* o = find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    Rect r = o->localRect();
    // The centre in local space, taken to world space: corners (0,0) and (100,40) give (50,20)
    // before the matrix.
    Vec2 c = o->worldMatrix().apply((r.min + r.max) * 0.5f);
    engine_->pointer().pointerMove(c);
    engine_->pointer().pointerDown(c);
    // Puts the press and the release in separate frames.
    settle();
    engine_->pointer().pointerUp(c);
    settle();
}

void EngineTest::restart() {
    // The old engine must release the data folder before the new one opens it. config_ is read
    // again, so changes a test made to it take effect here.
    engine_.reset();
    makeEngine();
}

}  // namespace qm::test
