#pragma once
// The engine a benchmark plays with: a fresh data folder of its own, the built assets, the
// shipped content, local services, a fixed seed, and the game's scene list.
#include <filesystem>
#include <memory>
#include <string>

#include "app/register_components.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"
#include "services/service_settings.hpp"
#include "services/services.hpp"

namespace qm::bench {

// nullptr (with the reason in `error`) when the stores cannot be opened.
inline std::unique_ptr<Engine> makeEngine(const std::string& folder, const std::string& storedCode,
                                          std::string& error) {
    registerAllComponents();
    Log::setStderrLevel(Log::Level::Error);
    Services::installLocal(ServiceSettings::fromJsonText("{}"));
    auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EngineConfig cfg;
    cfg.dataDir = dir.string();
    cfg.assetDir = QM_BUILD_ASSET_DIR;
    cfg.seed = 1;
    auto engine = std::make_unique<Engine>(cfg);
    if (!engine->openStores(&error)) return nullptr;
    if (!storedCode.empty()) engine->prefs().setString("gamelang", storedCode);
    engine->scenes().setSceneList({"Loader", "Main"});
    return engine;
}

}  // namespace qm::bench
