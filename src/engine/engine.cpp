/*
 * Builds the game's services, joins them into one frame and takes them down again. The platform
 * calls frame() with the elapsed game and real time; window events between frames only set flags,
 * which the next frame acts on. The stores are opened separately by openStores(), and prefs() and
 * secure() may be used only after it has succeeded.
 */
#include "engine/engine.hpp"

#include <chrono>

#include "engine/audio/audio.hpp"
#include "engine/http/http_client.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/keys/key_input.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/picture_store.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/secure/secure_store.hpp"
#include "engine/time/game_clock.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"

namespace qm {

namespace {
// The engine built last; it is not owned here.
Engine* g_current = nullptr;
}

Engine* Engine::current() {
    return g_current;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    uint64_t seed = config_.seed;
    if (seed == 0)
        seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    rng_.seed(seed);
    clock_ = std::make_unique<GameClock>();
    scheduler_ = std::make_unique<Scheduler>();
    tweens_ = std::make_unique<TweenManager>();
    http_ = std::make_unique<HttpClient>();
    audio_ = std::make_unique<Audio>();
    pointer_ = std::make_unique<PointerInput>();
    keys_ = std::make_unique<KeyInput>();
    // Receives the engine itself, so it is made after the other services created here.
    scenes_ = std::make_unique<SceneManager>(*this);
    PictureStore::instance().setAssetDir(config_.assetDir);
    g_current = this;
}

Engine::~Engine() {
    // Scenes go first: their components may still talk to the services below on the way out.
    scenes_.reset();
    tweens_->killAll();
    scheduler_->stopAll();
    http_->cancelAll();
    // An older engine that is destroyed leaves a newer one registered.
    if (g_current == this) g_current = nullptr;
}

bool Engine::openStores(std::string* error) {
    std::string why;
    prefs_ = Prefs::open(dataPath("prefs.sqlite"), &why);
    if (!prefs_) {
        if (error) *error = "the player data store cannot be opened: " + why;
        return false;
    }
    secure_ = SecureStore::open(config_.dataDir, &why);
    if (!secure_) {
        if (error) *error = "the credential store cannot be opened: " + why;
        // hasStores() looks at prefs_ alone, so it must not stay set when the second store failed.
        prefs_.reset();
        return false;
    }
    return true;
}

std::string Engine::assetPath(const std::string& relative) const {
    return config_.assetDir + "/" + relative;
}

std::string Engine::dataPath(const std::string& relative) const {
    return config_.dataDir + "/" + relative;
}

int Engine::randomInt(int lo, int hiInclusive) {
    // An empty or reversed range gives lo, since the distribution requires lo <= hi. No number is
    // drawn then, so the seeded sequence does not move.
    if (hiInclusive <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hiInclusive);
    return d(rng_);
}

float Engine::random01() {
    std::uniform_real_distribution<float> d(0.f, 1.f);
    return d(rng_);
}

void Engine::windowBack() {
    // Ignores a return without a departure, and repeated return events after the first.
    if (!away_) return;
    away_ = false;
    resumePending_ = true;
}

void Engine::frame(double gameDt, double realDt) {
    clock_->advance(gameDt, realDt);
    if (resumePending_) {
        // Cleared even without an active scene, so an old return is not reported to a scene that
        // becomes active later.
        resumePending_ = false;
        if (Scene* scene = scenes_->active()) scene->resume();
    }
    if (Scene* scene = scenes_->active()) {
        pointer_->dispatch(*scene);
    }
    keys_->dispatch();
    scheduler_->advance(gameDt, realDt);
    tweens_->update(gameDt);
    http_->poll();
    // Asked for again because pointer, key, timer, tween and HTTP handlers have run since the last
    // look.
    if (Scene* scene = scenes_->active()) {
        scene->update(static_cast<float>(gameDt));
        // Destroys wait until the update has ended, so it does not lose objects it is still
        // walking through.
        scene->flushDestroyed();
    }
    // A finished load swaps scenes here, between frames, where no component is running.
    scenes_->update();
}

void Engine::forgetOwner(const void* owner) {
    scheduler_->stopOwnedBy(owner);
    keys_->removeOwner(owner);
}

void Engine::forgetTarget(const SceneObject* target) {
    tweens_->killTarget(target);
}

}  // namespace qm
