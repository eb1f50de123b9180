/*
 * Ties the names that operators and the content builder use to the fields and file names the game
 * reads. Start values come in as a map and are copied into the start record through a table of
 * member pointers, while remote values are only listed here for callers to look up. Content file
 * names are composed from one language table, and the version of each served file has its own
 * field in the record. The functions keep no state beyond constant tables, so they can be called
 * in any order.
 */
#include "server/config_keys.hpp"

#include <algorithm>
#include <limits>

namespace qm::server {

namespace {

struct Language {
    const char* built;   // suffix of the builder's files ("" for Turkish)
    const char* served;  // suffix of the served names and the record's fields
};
// The order here is the order of servedContentNames. A new language needs a row here and two
// entries in versionField; without those its files get served names, but their versions never
// reach the start record.
constexpr Language kLanguages[] = {{"", ""},     {"EN", "En"}, {"ES", "Es"},
                                   {"DE", "De"}, {"DU", "Du"}, {"RU", "Ru"}};

// Finds the record field for a served name: "zorvellaDataEnc2De.json" gives the address of
// r.version2De. The pointer leads into r and is valid only as long as r is. An unknown name gives
// nullptr.
int* versionField(RemoteData& r, const std::string& served) {
    static const std::pair<const char*, int RemoteData::*> fields[] = {
        {"zorvellaDataEnc.json", &RemoteData::version},
        {"zorvellaDataEnc2.json", &RemoteData::version2},
        {"zorvellaDataEncEn.json", &RemoteData::versionEn},
        {"zorvellaDataEnc2En.json", &RemoteData::version2En},
        {"zorvellaDataEncEs.json", &RemoteData::versionEs},
        {"zorvellaDataEnc2Es.json", &RemoteData::version2Es},
        {"zorvellaDataEncDe.json", &RemoteData::versionDe},
        {"zorvellaDataEnc2De.json", &RemoteData::version2De},
        {"zorvellaDataEncDu.json", &RemoteData::versionDu},
        {"zorvellaDataEnc2Du.json", &RemoteData::version2Du},
        {"zorvellaDataEncRu.json", &RemoteData::versionRu},
        {"zorvellaDataEnc2Ru.json", &RemoteData::version2Ru},
    };
    for (const auto& [name, field] : fields)
        if (served == name) return &(r.*field);
    return nullptr;
}

// Limits a stored 64-bit value to the range of the record's int fields: 3000000000 becomes
// 2147483647 instead of turning negative.
int clampInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

// Holds the same eight names as the table in applyStartValues. A key added only here would pass
// isStartKey but never show up in the record.
const std::vector<std::string>& ConfigKeys::startKeys() {
    static const std::vector<std::string> keys = {
        "isPrivateAdsActive", "isCountDownActive", "adFreqInSec",      "adFreqInSecGlobal",
        "startAdLevel",       "diamondAdAmount",   "diamondIpucuCost", "diamondGameGiftVal"};
    return keys;
}

// These have no field in the start record. GameService::remoteConfig walks this list and sends the
// keys that have a value, so adding a name here is enough to have it sent.
const std::vector<std::string>& ConfigKeys::remoteKeys() {
    static const std::vector<std::string> keys = {
        "interstitial_level",
        "bfly_target",
        "bfly_period",
        "bfly_time",
        "bfly_startlevel",
        "butterfly_count_1",
        "butterfly_count_2",
        "butterfly_count_3",
        "butterfly_gift_gem",
        "butterfly_gift_on",
        "RateScreenShowLevelAndroid1",
        "RateScreenShowLevelAndroid2",
        "RateScreenShowLevelAndroid3",
        "RateScreenShowLevelIOS1",
        "RateScreenShowLevelIOS2",
        "RateScreenShowLevelIOS3",
        "dmnd_countdown_on",
        "ENdmnd_countdown_on",
        "DEdmnd_countdown_on",
        "ESdmnd_countdown_on",
        "RUdmnd_countdown_on",
        "DUdmnd_countdown_on",
        "dmnd_x_constant",
        "dmnd_appear_time",
        "dmnd_countdown_time",
        "dmnd_reward_amount",
        "startgft_onlyad_on",
        "interstitial_freq",
        "localnotif_on",
        "pianolettersound",
        "mainrewardperiod",
        "newmain",
        "newmainstart",
    };
    return keys;
}

// The comparison is exact, upper and lower case included.
bool ConfigKeys::isStartKey(const std::string& key) {
    const auto& k = startKeys();
    return std::find(k.begin(), k.end(), key) != k.end();
}

bool ConfigKeys::isRemoteKey(const std::string& key) {
    const auto& k = remoteKeys();
    return std::find(k.begin(), k.end(), key) != k.end();
}

// Goes through the table, not the map, so keys in config that are not start values are passed
// over. A key without a value leaves its field as the caller had it.
void ConfigKeys::applyStartValues(const std::map<std::string, std::int64_t>& config,
                                  RemoteData& out) {
    static const std::pair<const char*, int RemoteData::*> fields[] = {
        {"isPrivateAdsActive", &RemoteData::isPrivateAdsActive},
        {"isCountDownActive", &RemoteData::isCountDownActive},
        {"adFreqInSec", &RemoteData::adFreqInSec},
        {"adFreqInSecGlobal", &RemoteData::adFreqInSecGlobal},
        {"startAdLevel", &RemoteData::startAdLevel},
        {"diamondAdAmount", &RemoteData::diamondAdAmount},
        {"diamondIpucuCost", &RemoteData::diamondIpucuCost},
        {"diamondGameGiftVal", &RemoteData::diamondGameGiftVal},
    };
    for (const auto& [name, field] : fields)
        if (auto it = config.find(name); it != config.end()) out.*field = clampInt(it->second);
}

// Built once, on first use, which C++ makes safe between threads. Each of the six languages adds
// its plain name and then its "2" name, giving twelve.
const std::vector<std::string>& ConfigKeys::servedContentNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& l : kLanguages) {
            n.push_back(std::string("zorvellaDataEnc") + l.served + ".json");
            n.push_back(std::string("zorvellaDataEnc2") + l.served + ".json");
        }
        return n;
    }();
    return names;
}

// Served names are tried first, then the builder's spelling: "zorvellaDataDU.json" matches the row
// DU/Du and gives "zorvellaDataEncDu.json". Case matters, so "zorvellaDataEn.json" fits neither
// form and gives nullopt.
std::optional<std::string> ConfigKeys::servedNameFor(const std::string& fileName) {
    for (const auto& served : servedContentNames())
        if (fileName == served) return served;
    for (const auto& l : kLanguages) {
        if (fileName == std::string("zorvellaData") + l.built + ".json")
            return std::string("zorvellaDataEnc") + l.served + ".json";
        if (fileName == std::string("zorvellaData2") + l.built + ".json")
            return std::string("zorvellaDataEnc2") + l.served + ".json";
    }
    return std::nullopt;
}

// Names without a field are skipped, and fields whose file is not in the map keep their value.
void ConfigKeys::applyContentVersions(const std::map<std::string, int>& versions, RemoteData& out) {
    for (const auto& [name, version] : versions)
        if (int* f = versionField(out, name)) *f = version;
}

}  // namespace qm::server
