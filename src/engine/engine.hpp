#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "engine/core/math.hpp"

namespace qm {

class GameClock;
class Scheduler;
class TweenManager;
class HttpClient;
class Prefs;
class SecureStore;
class Audio;
class SceneManager;
class PointerInput;
class KeyInput;
class SceneObject;

struct EngineConfig {
    std::string dataDir;   // player data: prefs, secure store, log
    std::string assetDir;  // shipped files: scenes, art, sounds, content
    uint64_t seed = 0;     // 0: seeded from the clock
    Vec2 screenSize{540.f, 960.f};
    bool withStores = true;  // tests of the scene layer alone may run without a data folder
};

// Everything a component reaches through `engine()`: clocks, timed tasks, tweens, HTTP, stores,
// sound, scenes and pointer input. One per running game; tests make their own.
//
// The frame, in order: input (fed by the platform) -> a return to the window -> pointer events ->
// timed tasks -> tweens -> HTTP completions -> component updates -> deferred destroys. The platform
// renders afterwards.
class Engine {
  public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the stores in the data folder. Returns false with a reason when it cannot.
    bool openStores(std::string* error);

    const EngineConfig& config() const { return config_; }
    std::string assetPath(const std::string& relative) const;
    std::string dataPath(const std::string& relative) const;

    GameClock& clock() { return *clock_; }
    Scheduler& scheduler() { return *scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    HttpClient& http() { return *http_; }
    Prefs& prefs() { return *prefs_; }
    SecureStore& secure() { return *secure_; }
    bool hasStores() const { return prefs_ != nullptr; }
    Audio& audio() { return *audio_; }
    SceneManager& scenes() { return *scenes_; }
    PointerInput& pointer() { return *pointer_; }
    KeyInput& keys() { return *keys_; }

    // Every random draw of the game goes through here, so --seed reproduces a run.
    std::mt19937_64& random() { return rng_; }
    int randomInt(int lo, int hiInclusive);
    float random01();

    // One frame after input: a return to the window, pointer events, timed tasks, tweens, HTTP,
    // updates, destroys.
    void frame(double gameDt, double realDt);

    // Stops what an owner started (its timed tasks) and what targeted an object (its tweens).
    void forgetOwner(const void* owner);
    void forgetTarget(const SceneObject* target);

    // The engine of the running game, for code without a component at hand.
    static Engine* current();

    // The window's side of the player's attention: away when it loses the focus or is minimised
    // or hidden, back when it gains the focus or is restored or shown. Coming back after being
    // away tells the active scene's components once (onResume) at the start of the next frame,
    // however many of these events the platform sends; the first focus at launch is no return.
    void windowAway() { away_ = true; }
    void windowBack();
    bool windowIsAway() const { return away_; }

    // The game asks to end (the main menu's exit question); the window loop stops after the frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Frames per second the window loop aims for, kept between 15 and 240 (60 at start).
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps < 15 ? 15 : fps > 240 ? 240 : fps; }
    int targetFrameRate() const { return targetFrameRate_; }

  private:
    EngineConfig config_;
    std::mt19937_64 rng_;
    std::unique_ptr<GameClock> clock_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<SecureStore> secure_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<KeyInput> keys_;
    bool quitRequested_ = false;
    bool away_ = false;
    bool resumePending_ = false;
    int targetFrameRate_ = 60;
};

}  // namespace qm
