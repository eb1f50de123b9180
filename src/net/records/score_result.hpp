#pragma once
#include <cstdint>
#include <vector>

#include "net/records/score_item.hpp"

namespace qm {

// One ranking list: the leaders, the rows around the player and the player's place.
struct ScoreResult {
    std::vector<ScoreItem> top10;
    std::vector<ScoreItem> rest;
    std::int32_t rank = 0;
    std::int32_t httpStatus = 0;
    std::int32_t resultCode = 0;
    bool iosres = false;

    template <class V>
    void visit(V& v) {
        v("top10", top10);
        v("rest", rest);
        v("rank", rank);
        v("httpStatus", httpStatus);
        v("resultCode", resultCode);
        v("iosres", iosres);
    }
};

}  // namespace qm
