#pragma once
#include <string>
#include <utility>

namespace qm::server {

// The game API's answer for the house-ad creatives from what the store holds (version, text):
// the published list with its version, or an empty list of version 0 before any publish.
std::string houseAdsAnswer(const std::pair<int, std::string>& stored);

}  // namespace qm::server
