/*
 * Owns the active scene and replaces it, either at once or through a request spread over several
 * frames. loadAsync only records a request; each update call then carries out one step, from
 * reading through parsing and building to activation. The old scene stays active until the last
 * step, so a failed load leaves it in place. Both routes end in activate, which tears down the old
 * scene before it awakens the new one.
 */
#include "engine/scene/scene_manager.hpp"

#include <fstream>
#include <sstream>

#include "engine/engine.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/log/log.hpp"

namespace qm {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
    // Drops a load in progress, including a scene already built but not yet activated, before the
    // active one is torn down.
    pending_.reset();
    if (active_) active_->teardown();
}

void SceneManager::setSceneList(std::vector<std::string> names) {
    list_ = std::move(names);
}

// Returns -1 for an unknown name, and the first position if a name is listed twice.
int SceneManager::indexOf(const std::string& name) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::pathOf(const std::string& name) const {
    return engine_.assetPath("scenes/" + name + ".json");
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadAsync(int index) {
    // The negative test comes first, because the cast to size_t would turn -1 into a huge number.
    if (index < 0 || static_cast<size_t>(index) >= list_.size()) {
        auto load = std::make_shared<AsyncSceneLoad>();
        load->error_ = {"", "", "no scene at list position " + std::to_string(index)};
        fail(*load);
        return load;
    }
    return loadAsync(list_[static_cast<size_t>(index)]);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadAsync(const std::string& name) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->name_ = name;
    // A refused name returns a load that is already done, and leaves any request in progress
    // untouched.
    if (indexOf(name) < 0) {
        load->error_ = {"", "", "scene '" + name + "' is not in the scene list"};
        fail(*load);
        return load;
    }
    load->path_ = pathOf(name);
    if (pending_ && !pending_->done_) pending_->done_ = true;  // superseded
    pending_ = load;
    return load;
}

// Expects error_ to be filled in. done_ is set before the callback, so a listener already sees the
// load as finished.
void SceneManager::fail(AsyncSceneLoad& load) {
    load.done_ = true;
    Log::error("scene load failed: " + load.error_.text());
    if (onLoadFailed) onLoadFailed(load.error_);
}

void SceneManager::update() {
    if (!pending_) return;
    // This second shared pointer keeps the load alive after pending_ is reset below.
    auto load = pending_;
    switch (load->step_) {
        case 0: {
            // Frame 1: read the file.
            std::ifstream in(load->path_, std::ios::binary);
            if (!in) {
                load->error_ = {load->path_, "", "cannot be read"};
                // Cleared before fail, because onLoadFailed may request another scene; resetting
                // afterwards would throw that new request away.
                pending_.reset();
                return fail(*load);
            }
            std::stringstream ss;
            ss << in.rdbuf();
            load->text_ = ss.str();
            load->progress_ = 0.3f;
            load->step_ = 1;
            return;
        }
        case 1: {
            // Frame 2: parse it.
            auto doc = std::make_unique<nlohmann::json>(
                nlohmann::json::parse(load->text_, nullptr, false));
            if (doc->is_discarded()) {
                std::string why = SceneLoader::parseErrorText(load->text_);
                load->error_ = {load->path_, "", why};
                pending_.reset();
                return fail(*load);
            }
            // Cleared only after the check above, which needs the text to explain a parse error.
            load->text_.clear();
            load->doc_ = std::move(doc);
            load->progress_ = 0.6f;
            load->step_ = 2;
            return;
        }
        case 2: {
            // Frame 3: build the tree and resolve references.
            load->scene_ = SceneLoader::loadJson(engine_, *load->doc_, load->path_, load->error_);
            load->doc_.reset();
            if (!load->scene_) {
                pending_.reset();
                return fail(*load);
            }
            load->scene_->setFile(load->path_);
            load->progress_ = 0.9f;
            load->step_ = 3;
            return;
        }
        default: {
            // Frame 4: the new scene replaces the old one.
            pending_.reset();
            // pending_ is already empty here, so a component that requests the next scene while it
            // awakens does not lose that request.
            activate(std::move(load->scene_));
            load->done_ = true;
            return;
        }
    }
}

bool SceneManager::loadNow(const std::string& name, SceneLoadError* error) {
    SceneLoadError err;
    auto scene = SceneLoader::loadFile(engine_, pathOf(name), err);
    // On failure both the active scene and a pending request stay as they were.
    if (!scene) {
        Log::error("scene load failed: " + err.text());
        if (error) *error = err;
        if (onLoadFailed) onLoadFailed(err);
        return false;
    }
    pending_.reset();
    activate(std::move(scene));
    return true;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    // Nothing may keep pointing into the scene that goes.
    engine_.pointer().reset();
    if (active_) {
        active_->teardown();
        active_.reset();
    }
    active_ = std::move(scene);
    SceneObject::markDirty();
    if (active_) {
        Log::debug("scene active: " + active_->name());
        // Comes last, so components awaken with their own scene already installed as the active
        // one.
        active_->awaken(active_->root());
    }
}

}  // namespace qm
