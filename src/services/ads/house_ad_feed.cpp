/*
 * Fetches the published house creatives over HTTP and keeps the raw text of the last usable answer
 * on disk. An answer passes the list check before it touches the kept file, and the same check
 * runs again when that file is read back. One request id guards the exchange: non-zero means a
 * request is in flight.
 */
#include "services/ads/house_ad_feed.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/http/http_client.hpp"
#include "engine/log/log.hpp"
#include "net/records/house_ad_list.hpp"

namespace qm {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

HouseAdFeed::HouseAdFeed(std::string url, std::string cachePath)
    : url_(std::move(url)), cachePath_(std::move(cachePath)) {}

std::vector<HouseCreative> HouseAdFeed::cached() const {
    const std::string text = readAll(cachePath_);
    // A missing, unreadable or empty file all read as empty text, so a first run gives no
    // creatives and logs nothing.
    if (text.empty()) return {};
    std::string error;
    if (!HouseAdList::parse(text, error)) {
        Log::warn("House ads: the kept copy is unusable (" + error + "); the shipped ones run");
        return {};
    }
    return HouseAdNetwork::parseCreatives(text);
}

// The callback keeps a raw `this`, so the feed has to outlive a request in flight.
void HouseAdFeed::fetch(HttpClient& http, std::function<void(std::vector<HouseCreative>)> onList) {
    if (request_ != 0 || url_.empty()) return;
    request_ = http.get(
        url_, kTimeout,
        [this, onList = std::move(onList)](const HttpResponse& r) {
            // Cleared before the answer is handled, so `onList` may start another fetch.
            request_ = 0;
            answered(r, onList);
        },
        kMaxAnswerBytes);
}

void HouseAdFeed::cancel(HttpClient& http) {
    if (request_ != 0) http.cancel(request_);
    request_ = 0;
}

void HouseAdFeed::answered(const HttpResponse& r,
                           const std::function<void(std::vector<HouseCreative>)>& onList) {
    if (!r.ok) {
        Log::info("House ads: the server did not answer (" + r.error + "); the kept ones run");
        return;
    }
    std::string error;
    auto list = HouseAdList::parse(r.body, error);
    if (!list) {
        Log::warn("House ads: the server's answer is unusable (" + error + "); the kept ones run");
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (list->creatives.empty()) {
        // Without the removal, `cached` would bring back creatives the operator has withdrawn. A
        // file that is already gone is no error here.
        fs::remove(cachePath_, ec);
    } else {
        // Written beside and moved into place, so a game that stops mid-write keeps the old copy.
        const std::string part = cachePath_ + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << r.body;
            if (!out.flush()) {
                Log::warn("House ads: cannot keep a copy in " + cachePath_);
                fs::remove(part, ec);
            }
        }
        // The part file is missing after a failed flush, and then the old copy stays. Either way
        // `onList` still gets the new list below.
        if (fs::exists(part, ec)) fs::rename(part, cachePath_, ec);
        if (ec) Log::warn("House ads: cannot keep a copy in " + cachePath_ + ": " + ec.message());
    }
    onList(HouseAdNetwork::parseCreatives(r.body));
}

}  // namespace qm
