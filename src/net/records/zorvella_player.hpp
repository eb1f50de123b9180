/*
 * Holds the account fields of one player and hands each, with its JSON name, to a visitor. The
 * visitor decides what happens, so one list of names serves reading and writing alike.
 */
#pragma once
#include <string>

namespace qm {

// The player record: the body of every account request, and `bPlayer` in the answers.
struct ZorvellaPlayer {
    int id = 0;
    std::string email;
    std::string nick;
    std::string s1data, s2data, s3data, s4data, s5data;
    int diamond = 0;
    int fbId = 0;
    std::string firebaseToken;
    std::string password;
    std::string accessToken;
    std::string refreshToken;
    std::string device, deviceId, appVer;
    std::string comment;
    std::string language;
    std::string uid;
    std::string gameNick;
    int score = 0;

    // A new field needs a line here too, or visitors never see it. The order matters as well:
    // writeJson() puts the members out as they are listed.
    template <class V>
    void visit(V& v) {
        v("id", id);
        v("email", email);
        v("nick", nick);
        v("s1data", s1data);
        v("s2data", s2data);
        v("s3data", s3data);
        v("s4data", s4data);
        v("s5data", s5data);
        v("diamond", diamond);
        v("fbId", fbId);
        v("firebaseToken", firebaseToken);
        v("password", password);
        v("accessToken", accessToken);
        v("refreshToken", refreshToken);
        v("device", device);
        v("deviceId", deviceId);
        v("appVer", appVer);
        v("comment", comment);
        v("language", language);
        v("uid", uid);
        v("gameNick", gameNick);
        v("score", score);
    }
};

}  // namespace qm
