#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/http/http_response.hpp"
#include "services/ads/house_ad_network.hpp"

namespace qm {

class HttpClient;

// The house-ad creatives the operator published on the game server, with a copy of the last
// sound answer kept in the player's data folder, so a game that cannot reach the server shows
// what it last heard instead of falling back at once to the creatives it ships.
class HouseAdFeed {
  public:
    static constexpr double kTimeout = 5.0;
    // Larger answers are not a list of creatives.
    static constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

    HouseAdFeed(std::string url, std::string cachePath);

    // The creatives of the last sound answer; none when nothing was kept, or the server had
    // published none.
    std::vector<HouseCreative> cached() const;

    // Asks the server. A sound answer is kept (an empty list removes the copy) and handed to
    // `onList`; a failed or malformed one is logged and `onList` does not run. A request
    // already in flight is not asked again.
    void fetch(HttpClient& http, std::function<void(std::vector<HouseCreative>)> onList);
    void cancel(HttpClient& http);
    bool inFlight() const { return request_ != 0; }

  private:
    void answered(const HttpResponse& r, const std::function<void(std::vector<HouseCreative>)>& f);

    std::string url_;
    std::string cachePath_;
    HttpRequestId request_ = 0;
};

}  // namespace qm
