#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/records/remote_data.hpp"

namespace qm::server {

// The names an operator can set, and the content files the server publishes.
class ConfigKeys {
  public:
    // Tuning values and switches of the start record ("diamondIpucuCost", "isPrivateAdsActive").
    static const std::vector<std::string>& startKeys();
    // The game's remote values ("interstitial_freq", "bfly_target", ...).
    static const std::vector<std::string>& remoteKeys();
    static bool isStartKey(const std::string& key);
    static bool isRemoteKey(const std::string& key);
    // Writes the operator's start values into a start record; unset ones stay 0.
    static void applyStartValues(const std::map<std::string, std::int64_t>& config,
                                 RemoteData& out);

    // The twelve served names, "zorvellaDataEnc.json" ... "zorvellaDataEnc2Ru.json".
    static const std::vector<std::string>& servedContentNames();
    // The served name of a file the content builder writes ("zorvellaData2EN.json" gives
    // "zorvellaDataEnc2En.json"); a served name maps to itself.
    static std::optional<std::string> servedNameFor(const std::string& fileName);
    // Writes the version of every published file into a start record.
    static void applyContentVersions(const std::map<std::string, int>& versions, RemoteData& out);
};

}  // namespace qm::server
