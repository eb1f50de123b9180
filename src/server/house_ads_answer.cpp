#include "server/house_ads_answer.hpp"

#include "net/records/house_ad_list.hpp"
#include "server/game_service.hpp"
#include "server/server_log.hpp"

namespace qm::server {

std::string houseAdsAnswer(const std::pair<int, std::string>& stored) {
    HouseAdList list;
    if (stored.first > 0) {
        std::string error;
        auto parsed = HouseAdList::parse(stored.second, error);
        // `ads publish` checks every file first; a row that still fails was written by hand.
        if (parsed)
            list = std::move(*parsed);
        else
            ServerLog::warn("house ads in the store are unusable (" + error + "); none served");
    }
    list.version = stored.first;
    return list.toJson();
}

HttpReply GameService::houseAds() {
    return {200, "application/json", published()->houseAds};
}

}  // namespace qm::server
