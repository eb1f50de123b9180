/*
 * Holds one server answer as plain data, with visit as the single list of what travels. A visitor
 * gets each field's name together with a reference to it, so the same list can serve for reading
 * and for filling the record. Fields start at zero or empty and keep that value when nothing sets
 * them.
 */
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "net/records/inbox_item.hpp"
#include "net/records/zorvella_player.hpp"

namespace qm {

// The start record: the answer to the start call and to every account request.
struct RemoteData {
    int isPrivateAdsActive = 0;
    int isCountDownActive = 0;
    std::string systemTime;
    std::string systemTime2;  // the server's clock, "dd.MM.yyyy HH:mm:ss"
    // Each language has its own pair of versions, the unsuffixed pair included, so a change to one
    // language's content can be told apart from the others.
    int version = 0, version2 = 0;
    int versionEn = 0, version2En = 0;
    int versionEs = 0, version2Es = 0;
    int versionDe = 0, version2De = 0;
    int versionDu = 0, version2Du = 0;
    int versionRu = 0, version2Ru = 0;
    int adFreqInSec = 0;
    int adFreqInSecGlobal = 0;
    int startAdLevel = 0;
    // Zero is a harmless default for these three: the client never applies a tuning value of 1 or
    // less.
    int diamondAdAmount = 0;
    int diamondIpucuCost = 0;
    int diamondGameGiftVal = 0;
    ZorvellaPlayer bPlayer;
    int httpStatus = 0;
    int resultCode = 0;
    std::string message;
    std::string accessToken;
    std::string refreshToken;
    std::vector<InboxItem> inboxItems;
    std::vector<InboxItem> bilgiItems;

    // The parsed server time, set by the client; it never travels.
    std::chrono::system_clock::time_point currentTime{};

    // A field added above stays local until it is also named here, as currentTime deliberately is.
    // The names are part of the exchanged format, so renaming one breaks the match with the other
    // side.
    template <class V>
    void visit(V& v) {
        v("isPrivateAdsActive", isPrivateAdsActive);
        v("isCountDownActive", isCountDownActive);
        v("systemTime", systemTime);
        v("systemTime2", systemTime2);
        v("version", version);
        v("version2", version2);
        v("versionEn", versionEn);
        v("version2En", version2En);
        v("versionEs", versionEs);
        v("version2Es", version2Es);
        v("versionDe", versionDe);
        v("version2De", version2De);
        v("versionDu", versionDu);
        v("version2Du", version2Du);
        v("versionRu", versionRu);
        v("version2Ru", version2Ru);
        v("adFreqInSec", adFreqInSec);
        v("adFreqInSecGlobal", adFreqInSecGlobal);
        v("startAdLevel", startAdLevel);
        v("diamondAdAmount", diamondAdAmount);
        v("diamondIpucuCost", diamondIpucuCost);
        v("diamondGameGiftVal", diamondGameGiftVal);
        // Nested records are handed over whole; InboxItem brings a visit of its own for its
        // fields.
        v("bPlayer", bPlayer);
        v("httpStatus", httpStatus);
        v("resultCode", resultCode);
        v("message", message);
        v("accessToken", accessToken);
        v("refreshToken", refreshToken);
        v("inboxItems", inboxItems);
        v("bilgiItems", bilgiItems);
    }
};

}  // namespace qm
