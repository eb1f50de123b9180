/*
 * Runs HTTP requests side by side on one curl multi handle, without threads of its own. Starting a
 * request stores a Transfer under its id and hands it to curl; poll() then moves the data, queues
 * what has finished and runs the callbacks, so nothing advances unless it is called regularly. The
 * queue holds ids, not pointers, which lets a request be cancelled after it finished. A request
 * that fails during setup takes the same queue, so its callback does not run inside get() or
 * post().
 */
#include "engine/http/http_client.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <string_view>
#include <utility>

#include "engine/log/address_text.hpp"
#include "engine/log/log.hpp"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 5;
constexpr double kMinTimeoutSeconds = 0.001;
constexpr double kMaxTimeoutSeconds = 3600.0;

// curl_global_init is not thread-safe on every build; a function-local static runs it exactly
// once. It is never cleaned up: a client may still be alive during static destruction.
void ensureCurlGlobal() {
    static const CURLcode rc = [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            Log::error(std::string("HTTP: curl_global_init failed: ") + curl_easy_strerror(code));
        }
        return code;
    }();
    (void)rc;
}

// A line break in a header would start another header line, and a zero byte would end the C string
// early. The explicit length 3 is what makes the zero byte part of the searched set.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Keeps the result between 1 and 3600000 ms. The lower end matters because curl takes 0 as no
// timeout at all: 0 seconds gives 1 ms, 2.5 gives 2500, and infinity gives one hour.
long timeoutMillis(double seconds) {
    if (!(seconds >= kMinTimeoutSeconds)) seconds = kMinTimeoutSeconds;  // also catches NaN
    if (seconds > kMaxTimeoutSeconds) seconds = kMaxTimeoutSeconds;
    return static_cast<long>(std::llround(seconds * 1000.0));
}

}  // namespace

struct HttpClient::Impl {
    // One request from start to callback. Curl holds raw pointers to this object, its error buffer
    // and its request body, so it lives on the heap and must not move or die before release() has
    // run. It has no destructor that frees the curl handles.
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        // True once the easy handle has joined the multi handle and so has to be removed from it.
        bool attached = false;
        std::string method;
        std::string logUrl;
        // Curl does not copy the body given with POSTFIELDS, so it is kept here for the whole
        // transfer.
        std::string requestBody;
        std::string responseBody;
        std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
        bool tooLarge = false;
        std::string setupError;  // set when the request could not even be started
        HttpCallback callback;
        Clock::time_point started;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    struct Finished {
        HttpRequestId id;
        CURLcode result;
    };

    // Null when curl could not create it; each request then fails through its callback.
    CURLM* multi = nullptr;
    HttpRequestId nextId = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    // Finished transfers in the order curl reported them, waiting for their callbacks. Kept as a
    // member so a callback that throws leaves the rest to the next poll instead of losing them.
    std::deque<Finished> finished;

    // Frees the curl side of a transfer. The easy handle leaves the multi handle before its
    // cleanup, and the header list goes last because the easy handle refers to it. The pointers
    // are set to null, so a second call does nothing.
    void release(Transfer& t) {
        if (t.easy != nullptr) {
            if (t.attached) curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
            t.attached = false;
        }
        if (t.headers != nullptr) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    HttpRequestId start(const char* method, const std::string& url, const std::string* body,
                        const std::string& headerName, const std::string& headerValue,
                        double timeoutSeconds, HttpCallback callback, std::size_t maxBytes);
    static size_t appendBody(char* data, size_t size, size_t count, void* user);
    void collect();
    HttpResponse responseOf(Transfer& t, CURLcode result);
};

// Called by curl for each piece of the answer. Any return value other than n makes curl abort;
// tooLarge records why, since curl itself reports just a write error. A body of exactly
// maxResponseBytes is still accepted.
size_t HttpClient::Impl::appendBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->responseBody.size() + n > t->maxResponseBytes) {
        t->tooLarge = true;
        return 0;  // curl aborts the transfer with a write error
    }
    // An exception must not travel through curl's C code, so it is caught here.
    try {
        t->responseBody.append(data, n);
        return n;
    } catch (...) {
        t->tooLarge = true;  // no memory for it: as good as too large
        return 0;
    }
}

HttpRequestId HttpClient::Impl::start(const char* method, const std::string& url,
                                      const std::string* body, const std::string& headerName,
                                      const std::string& headerValue, double timeoutSeconds,
                                      HttpCallback callback, std::size_t maxBytes) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId++;
    t->method = method;
    t->logUrl = loggableAddress(url);
    t->maxResponseBytes = maxBytes;
    t->callback = std::move(callback);
    t->started = Clock::now();
    // Copied out because t is moved into the map before the id is returned.
    const HttpRequestId id = t->id;

    // Registers the request as already finished, so the next poll() reports the reason. CURLE_OK
    // only fills the field, as responseOf() looks at setupError first. It moves t away, so the
    // caller must return straight after it.
    auto failLater = [&](std::string why) {
        t->setupError = std::move(why);
        release(*t);
        finished.push_back({id, CURLE_OK});
        transfers.emplace(id, std::move(t));
        return id;
    };

    if (multi == nullptr) return failLater("HTTP client unavailable");
    // A colon would end the header name early and turn its rest into part of the value.
    if (hasLineBreak(headerName) || hasLineBreak(headerValue) ||
        headerName.find(':') != std::string::npos) {
        return failLater("invalid header");
    }
    t->easy = curl_easy_init();
    if (t->easy == nullptr) return failLater("curl_easy_init failed");

    CURL* e = t->easy;
    const long timeoutMs = timeoutMillis(timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Lets collect() find the Transfer that belongs to a finished easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Other schemes curl may support, such as file, are refused both here and as the target of a
    // redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Quillmere/" QM_APP_VERSION);
    // Limits the whole request, redirects and body included, not the wait for each step.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Refused before the body comes when the server announces its size.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    if (body != nullptr) {
        t->requestBody = *body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        // With an explicit size curl does not measure the body with strlen, so zero bytes in it
        // are sent too.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->requestBody.size()));
        // Without this curl waits for "100 Continue" before sending larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (!headerName.empty()) {
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line =
            headerValue.empty() ? headerName + ";" : headerName + ": " + headerValue;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    // Curl keeps the pointer to this list, which is why it is freed only in release().
    if (t->headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    const CURLMcode added = curl_multi_add_handle(multi, e);
    // The handle is not attached yet, so release() skips the removal and only cleans up.
    if (added != CURLM_OK) return failLater(curl_multi_strerror(added));
    t->attached = true;
    transfers.emplace(id, std::move(t));
    return id;
}

// Moves curl's completion messages into the queue. A message is valid only until its handle is
// removed, so the id and the result are copied and no handle is released here.
void HttpClient::Impl::collect() {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        if (priv == nullptr) continue;
        finished.push_back({reinterpret_cast<Transfer*>(priv)->id, msg->data.result});
    }
}

// Turns the outcome into what the callback sees. A status of 400 or more is not ok but keeps its
// body, as the server may explain itself there; failures of the transfer carry no body.
HttpResponse HttpClient::Impl::responseOf(Transfer& t, CURLcode result) {
    HttpResponse r;
    // Must come first: after a setup failure the easy handle is null and cannot be asked for a
    // status.
    if (!t.setupError.empty()) {
        r.error = t.setupError;
        return r;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // Tested before the general error, which would report an aborted write and hide the size
    // limit. A limit of 1048576 bytes reads as 1024 KiB.
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the answer is larger than " + std::to_string(t.maxResponseBytes / 1024) + " KiB";
        return r;
    }
    if (result != CURLE_OK) {
        // A cut-off body is worse than none: callers would try to parse it.
        r.error = t.errorText[0] != '\0' ? std::string(t.errorText) : curl_easy_strerror(result);
        return r;
    }
    r.body = std::move(t.responseBody);
    if (status >= 400) {
        r.error = "HTTP " + std::to_string(status);
    } else {
        r.ok = true;
    }
    return r;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    ensureCurlGlobal();
    impl_->multi = curl_multi_init();
    if (impl_->multi == nullptr) Log::error("HTTP: curl_multi_init failed; requests will fail");
}

HttpClient::~HttpClient() {
    // Transfers must leave the multi handle before it is cleaned up.
    cancelAll();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

HttpRequestId HttpClient::get(const std::string& url, double timeoutSeconds, HttpCallback callback,
                              std::size_t maxResponseBytes) {
    return impl_->start("GET", url, nullptr, std::string(), std::string(), timeoutSeconds,
                        std::move(callback), maxResponseBytes);
}

HttpRequestId HttpClient::post(const std::string& url, const std::string& utf8Body,
                               const std::string& headerName, const std::string& headerValue,
                               double timeoutSeconds, HttpCallback callback,
                               std::size_t maxResponseBytes) {
    return impl_->start("POST", url, &utf8Body, headerName, headerValue, timeoutSeconds,
                        std::move(callback), maxResponseBytes);
}

void HttpClient::poll() {
    Impl& s = *impl_;
    // Skips only curl's part; setup failures are still delivered below when there is no multi
    // handle.
    if (s.multi != nullptr && !s.transfers.empty()) {
        int running = 0;
        curl_multi_perform(s.multi, &running);
        s.collect();
    }
    // Only what is finished now: a request started by a callback waits for a later poll.
    for (std::size_t n = s.finished.size(); n > 0 && !s.finished.empty(); --n) {
        // The size taken at the start may no longer hold, since a callback can call cancelAll();
        // hence the loop also tests for an empty queue.
        const Impl::Finished done = s.finished.front();
        s.finished.pop_front();
        auto it = s.transfers.find(done.id);
        if (it == s.transfers.end()) continue;  // cancelled after it finished
        // Taken out of the map before the callback runs, so inFlight() no longer counts it and
        // cancel() with its id gives false. The local pointer keeps the callback alive even if it
        // cancels everything.
        std::unique_ptr<Impl::Transfer> t = std::move(it->second);
        s.transfers.erase(it);

        HttpResponse response = s.responseOf(*t, done.result);
        // After responseOf(), which still reads the easy handle, and before the callback, so one
        // that throws leaks nothing.
        s.release(*t);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t->started);
        std::string line = "HTTP " + t->method + " " + t->logUrl + " -> ";
        line += response.ok ? std::to_string(response.status) : "failed: " + response.error;
        line += " (" + std::to_string(ms.count()) + " ms)";
        Log::debug(line);

        if (t->callback) t->callback(response);
    }
}

// A finished request counts until poll() takes it up for its callback.
std::size_t HttpClient::inFlight() const {
    return impl_->transfers.size();
}

void HttpClient::waitForActivity(int maxMillis) {
    Impl& s = *impl_;
    // Returns at once when results already wait in the queue, as sleeping would only delay their
    // callbacks.
    if (s.multi == nullptr || s.transfers.empty() || !s.finished.empty()) return;
    curl_multi_poll(s.multi, nullptr, 0, maxMillis < 0 ? 0 : maxMillis, nullptr);
}

// The callback will not run. If the request had already finished, its queue entry stays behind and
// poll() skips it; ids are not reused, so it cannot match a newer request.
bool HttpClient::cancel(HttpRequestId id) {
    Impl& s = *impl_;
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) return false;
    Log::debug("HTTP " + it->second->method + " " + it->second->logUrl + " cancelled");
    s.release(*it->second);
    s.transfers.erase(it);
    return true;
}

// Drops all requests without running their callbacks. Each is released first, because erasing a
// Transfer alone would leave its curl handles open.
void HttpClient::cancelAll() {
    Impl& s = *impl_;
    for (auto& [id, t] : s.transfers) s.release(*t);
    s.transfers.clear();
    s.finished.clear();
}

}  // namespace qm
