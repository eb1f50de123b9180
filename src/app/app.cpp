/*
 * Turns parsed options into a running game: it readies the data folder and log, starts the engine
 * with its stores, components, services and audio, loads the first scene, then hands over to a
 * script or the window loop. The options are completed along the way, so later steps read the data
 * folder that the first one settled. A failure in a required step goes to standard error and ends
 * the run with exit code 1.
 */
#include "app/app.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/register_components.hpp"
#include "app/script_runner.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "persistence/perm_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm {

namespace fs = std::filesystem;

App::App(Options options) : options_(std::move(options)) {}

// The engine goes by hand before the log file closes; left to member destruction it would outlive
// this body and could log after the close.
App::~App() {
    engine_.reset();
    Log::closeFile();
}

std::vector<std::string> App::sceneList(Edition edition) {
    switch (edition) {
        case Edition::Standard:
            return {"Loader", "Main", "Demo"};
        case Edition::Dutch:
            return {"Loader", "MainDU", "Demo"};
        // Both leaves the switch for the full list below, which holds the two main scenes.
        case Edition::Both:
            break;
    }
    return {"Loader", "Main", "MainDU", "Demo"};
}

std::string App::defaultDataDir() {
    // A variable that is set but empty counts as unset; with neither usable, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quillmere";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quillmere";
    return ".quillmere";
}

// For a program at /usr/bin/quillmere this tries /usr/bin/assets, then
// /usr/share/quillmere/assets, and takes the first with a scenes folder inside. An unreadable link
// or no match falls back to the build's path.
std::string App::defaultAssetDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Beside the program (a build folder), or in the installed share folder.
        for (fs::path candidate : {exe.parent_path() / "assets",
                                   exe.parent_path().parent_path() / "share/quillmere/assets"})
            if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
    }
    return QM_BUILD_ASSET_DIR;
}

bool App::prepareDataDir(std::string& error) {
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (ec) {
        error = "the data folder " + options_.dataDir + " cannot be created: " + ec.message();
        return false;
    }
    // Creating a folder that already exists succeeds whatever its permissions, so access is tested
    // separately.
    if (access(options_.dataDir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "the data folder " + options_.dataDir + " cannot be read and written";
        return false;
    }
    return true;
}

std::string App::firstScene() const {
    if (!options_.scene.empty()) return options_.scene;
    return sceneList(options_.edition).front();
}

int App::run() {
    std::string error;
    if (!prepareDataDir(error)) {
        std::cerr << "quillmere: " << error << "\n";
        return 1;
    }
    if (!Log::openFile(options_.dataDir))
        Log::warn("the log file in " + options_.dataDir +
                  " cannot be opened; logging to the terminal only");
    if (!options_.lang.empty()) Device::setLanguageOverride(options_.lang);
    if (!options_.contentDir.empty()) PermData::setContentDirOverride(options_.contentDir);
    if (options_.script && !options_.window) {
        // Headless runs make no sound and need no display.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The final 0 in setenv keeps a value already in the environment, so a driver chosen by
        // the caller wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Nor do they start a browser: an opened address shows in the log instead.
        Device::setUrlOpener("true");
    }

    EngineConfig config;
    config.dataDir = options_.dataDir;
    config.assetDir = options_.assetDir.empty() ? defaultAssetDir() : options_.assetDir;
    config.seed = options_.seedGiven ? options_.seed : 0;
    engine_ = std::make_unique<Engine>(config);
    if (!engine_->openStores(&error)) {
        std::cerr << "quillmere: " << error << "\n";
        return 1;
    }
    registerAllComponents();
    Services::installLocal(ServiceSettings::load());
    engine_->audio().open();
    engine_->scenes().setSceneList(sceneList(options_.edition));

    std::string first = firstScene();
    // The name must be in the list just set: the standard edition with --scene MainDU stops here,
    // as its list is Loader, Main, Demo.
    if (engine_->scenes().indexOf(first) < 0) {
        std::cerr << "quillmere: there is no scene named '" << first << "'\n";
        return 1;
    }
    SceneLoadError loadError;
    if (!engine_->scenes().loadNow(first, &loadError)) {
        std::cerr << "quillmere: " << loadError.text() << "\n";
        return 1;
    }
    return options_.script ? runScript() : runWindow();
}

// The hooks capture locals by reference, which holds because the script runs to its end inside
// this method. Its result becomes the exit code.
int App::runScript() {
    HeadlessRunner runner(*engine_);
    std::unique_ptr<SdlWindow> window;
    if (options_.window) {
        window = std::make_unique<SdlWindow>(*engine_);
        std::string error;
        if (!window->open(options_.width, options_.height, &error)) {
            std::cerr << "quillmere: " << error << "\n";
            return 1;
        }
    }
    ScriptRunner::Hooks hooks;
    hooks.screenshot = [&](const std::string& file, std::string& error) {
        if (window) return window->screenshot(file, &error);
        return SdlWindow::renderOffscreen(*engine_, file, &error);
    };
    if (window) {
        hooks.afterFrame = [&] {
            window->pumpEvents();
            window->render(false);
        };
    }
    ScriptRunner script(*engine_, runner, hooks, std::cout);
    if (*options_.script == "-") return script.run(std::cin);
    std::ifstream in(*options_.script);
    if (!in) {
        std::cerr << "quillmere: the script " << *options_.script << " cannot be read\n";
        return 1;
    }
    return script.run(in);
}

int App::runWindow() {
    SdlWindow window(*engine_);
    std::string error;
    if (!window.open(options_.width, options_.height, &error)) {
        std::cerr << "quillmere: " << error << "\n";
        return 1;
    }
    window.runLoop();
    return 0;
}

}  // namespace qm
