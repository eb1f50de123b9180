#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Engine;

// The one reader of remote tuning values, and the table of every remote key with its default.
class RemoteDataManager {
  public:
    struct Entry {
        const char* key;
        std::int32_t value;
    };

    // Every remote key with its default, in registration order.
    static const std::vector<Entry>& defaults();

    // The key's current value as a 32-bit integer (a fraction is cut toward zero). Never fails:
    // the service's value, else the registered default kept by FBaseManager, else 0.
    static int getData(const std::string& key);

    // The key as read in the active scene: its scene prefix ("DU" in "MainDU", none in "Main")
    // in front of `key`.
    static std::string sceneKey(std::string_view key);
    static std::string sceneKey(std::string_view sceneName, std::string_view key);

    // A number from the service as the 32-bit value the game reads; false for NaN.
    static bool toInt32(double value, std::int32_t& out);
};

}  // namespace qm
