#pragma once
#include <cstdint>
#include <string>

namespace qm {

// A score sent by the game, and each row of a ranking list the server sends back.
struct ScoreItem {
    std::int32_t rank = 0;
    std::int64_t id = 0;
    std::string uid;
    std::string nick;
    std::string nickn;  // a nickname the player has just chosen; empty when none
    std::int32_t score = 0;
    std::int32_t lastScore = 0;
    std::int32_t httpStatus = 0;
    std::int32_t resultCode = 0;
    std::int32_t savedLevel = 0;
    std::string level;
    std::string appver;
    std::string diamond;
    std::string screen;

    template <class V>
    void visit(V& v) {
        v("rank", rank);
        v("id", id);
        v("uid", uid);
        v("nick", nick);
        v("nickn", nickn);
        v("score", score);
        v("lastScore", lastScore);
        v("httpStatus", httpStatus);
        v("resultCode", resultCode);
        v("savedLevel", savedLevel);
        v("level", level);
        v("appver", appver);
        v("diamond", diamond);
        v("screen", screen);
    }
};

}  // namespace qm
