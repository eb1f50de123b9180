/*
 * Starts HTTP requests and remembers the ids of the unanswered ones, so that their owner can
 * cancel them together.
 */
#include "net/request_set.hpp"

#include <algorithm>

#include "engine/http/http_client.hpp"

namespace qm {

// The callback must exist before the client returns an id, so both share a cell that the caller
// fills in afterwards.
HttpCallback RequestSet::finish(HttpCallback callback, std::shared_ptr<HttpRequestId> id) {
    return [this, callback = std::move(callback), id](const HttpResponse& r) {
        // Removed before the callback runs, so size() no longer counts this request there.
        ids_.erase(std::remove(ids_.begin(), ids_.end(), *id), ids_.end());
        callback(r);
    };
}

void RequestSet::add(HttpRequestId id) {
    // An id of 0 is not recorded.
    if (id) ids_.push_back(id);
}

void RequestSet::get(HttpClient& http, const std::string& url, double timeoutSeconds,
                     HttpCallback callback) {
    auto id = std::make_shared<HttpRequestId>(0);
    *id = http.get(url, timeoutSeconds, finish(std::move(callback), id));
    add(*id);
}

void RequestSet::postJson(HttpClient& http, const std::string& url, const std::string& body,
                          double timeoutSeconds, HttpCallback callback) {
    auto id = std::make_shared<HttpRequestId>(0);
    *id = http.post(url, body, "Content-Type", "application/json", timeoutSeconds,
                    finish(std::move(callback), id));
    add(*id);
}

void RequestSet::cancelAll(HttpClient& http) {
    for (HttpRequestId id : ids_) http.cancel(id);
    ids_.clear();
}

}  // namespace qm
