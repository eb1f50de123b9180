/*
 * Answers requests for whole-number settings by key. getData asks the remote config service first,
 * then the defaults held by FBaseManager, and finally logs the miss and returns 0. Numbers from
 * the service arrive as doubles and pass through toInt32. The sceneKey functions build the key of
 * a setting that has its own value per scene, for use with such lookups.
 */
#include "game/remote_data_manager.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "game/fbase_manager.hpp"
#include "game/global_manager.hpp"
#include "lang/language_rules.hpp"
#include "services/remote_config/remote_config_service.hpp"
#include "services/services.hpp"

namespace qm {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. getData does not read it directly; its fallback is FBaseManager's defaultsBackup.
const std::vector<RemoteDataManager::Entry>& RemoteDataManager::defaults() {
    static const std::vector<Entry> table = {
        {"interstitial_level", 15},
        {"bfly_target", 50},
        {"bfly_period", 4},
        {"bfly_time", 10},
        {"bfly_startlevel", 5000},
        {"butterfly_count_1", 60},
        {"butterfly_count_2", 180},
        {"butterfly_count_3", 300},
        {"butterfly_gift_gem", 20},
        {"butterfly_gift_on", 1},
        {"RateScreenShowLevelAndroid1", 10},
        {"RateScreenShowLevelAndroid2", 25},
        {"RateScreenShowLevelAndroid3", 45},
        {"RateScreenShowLevelIOS1", 10},
        {"RateScreenShowLevelIOS2", 25},
        {"RateScreenShowLevelIOS3", 45},
        {"dmnd_countdown_on", 0},
        {"ENdmnd_countdown_on", 0},
        {"DEdmnd_countdown_on", 0},
        {"ESdmnd_countdown_on", 0},
        {"RUdmnd_countdown_on", 0},
        {"dmnd_x_constant", 2},
        {"dmnd_appear_time", 100},
        {"dmnd_countdown_time", 45},
        {"dmnd_reward_amount", 100},
        {"startgft_onlyad_on", 0},
        {"interstitial_freq", 120},
        {"localnotif_on", 0},
        {"pianolettersound", 0},
        {"mainrewardperiod", 15},
        {"newmain", 0},
        {"newmainstart", 3},
    };
    return table;
}

// Cuts off the fraction towards zero: 15.9 gives 15 and -2.7 gives -2. 3e9 and infinity give
// 2147483647. NaN has no sensible integer, so it returns false and leaves out untouched.
bool RemoteDataManager::toInt32(double value, std::int32_t& out) {
    if (std::isnan(value)) return false;
    // Out-of-range values saturate instead of wrapping into nonsense.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    // A double holds both 32-bit limits exactly, so the comparisons below are exact and the final
    // cast stays in range.
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    double t = std::trunc(value);
    if (t <= lo) {
        out = std::numeric_limits<std::int32_t>::min();
    } else if (t >= hi) {
        out = std::numeric_limits<std::int32_t>::max();
    } else {
        out = static_cast<std::int32_t>(t);
    }
    return true;
}

int RemoteDataManager::getData(const std::string& key) {
    // When the service cannot answer, the registered defaults can.
    std::int32_t out = 0;
    // Becomes true only when a value arrived and could be converted; a missing value or NaN leads
    // on to the defaults.
    bool answered = false;
    ignoreFailure([&] {
        std::optional<double> v = Services::remoteConfig().value(key);
        answered = v && toInt32(*v, out);
    });
    if (answered) return out;
    try {
        GlobalManager* gm = GlobalManager::instance;
        // Caught further down in this function, so a missing controller and an unknown key end the
        // same way, with a logged message and 0.
        if (!gm) throw std::runtime_error("no FBaseManager on the controller");
        const auto& backup = gm->get<FBaseManager>().defaultsBackup;
        auto it = backup.find(key);
        if (it == backup.end()) throw std::out_of_range("the key has no value and no default");
        return it->second;
    } catch (const std::exception& e) {
        std::string text = "RemoteDataManager::getData(\"" + key + "\"): " + e.what();
        if (GlobalManager::instance)
            GlobalManager::instance->printIt(text);
        else
            Log::error(text);
    }
    // Callers cannot tell this 0 from a setting whose value is 0; only the log shows the
    // difference.
    return 0;
}

// The prefix goes straight before the key without a separator: "EN" and "dmnd_countdown_on" give
// "ENdmnd_countdown_on", a name in the defaults table.
std::string RemoteDataManager::sceneKey(std::string_view sceneName, std::string_view key) {
    return language_rules::scenePrefix(sceneName) + std::string(key);
}

std::string RemoteDataManager::sceneKey(std::string_view key) {
    Engine* e = Engine::current();
    // With no engine running there is no scene to take a prefix from, so the plain key is used.
    if (!e) return std::string(key);
    return language_rules::scenePrefix(*e) + std::string(key);
}

}  // namespace qm
