/*
 * Routes the requests of the account and game APIs to their handlers and builds the JSON answers.
 * The asynchronous handle() picks where the work runs: slow requests go to a small thread pool, a
 * score save goes to the rankings and is answered from their callback, and the rest is answered on
 * the calling thread. Operator values and content files are read from a shared snapshot, which
 * published() renews when the store's change counter moves. Exceptions in a handler end as a
 * logged error and a 500 answer. start() loads the rankings and the first snapshot, so it belongs
 * before the first request.
 */
#include "server/game_service.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "engine/json/json_record.hpp"
#include "net/records/result_codes.hpp"
#include "net/records/result_data.hpp"
#include "net/records/score_item.hpp"
#include "net/records/wire_json.hpp"
#include "net/records/wire_writer.hpp"
#include "server/config_keys.hpp"
#include "server/house_ads_answer.hpp"
#include "server/server_log.hpp"

namespace qm::server {

namespace {

constexpr const char* kRankingPrefix = "/api/basic/zv/start/get/";
// Both limits count bytes, not characters.
constexpr std::size_t kMaxUidBytes = 128;
constexpr std::size_t kMaxBatchIdBytes = 128;

// The division drops the fraction of a second. gmtime_r fills the caller's own tm, so threads
// formatting at the same time do not share a buffer as they would with gmtime.
std::string formatUtc(std::int64_t micros, const char* format) {
    std::time_t t = static_cast<std::time_t>(micros / 1'000'000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string jsonReply(int status, int code, const std::string& message) {
    Json j = Json::object();
    j["httpStatus"] = status;
    j["resultCode"] = code;
    j["message"] = message;
    return j.dump();
}

// With position 0, rfind can match only at the very start, so it does not search the rest of the
// text.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// An answer that is already made, in the form a Respond takes.
std::function<HttpReply()> made(HttpReply reply) {
    // Moves the reply out when called, so the function may be called only once.
    return [reply = std::move(reply)]() mutable { return std::move(reply); };
}

}  // namespace

std::int64_t GameService::systemClock() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The pool gets two to four threads: two when hardware_concurrency reports 0 or 1, four on a
// machine with 16 cores.
GameService::GameService(Store& store, const ServerSettings& settings, Clock clock)
    : store_(store),
      settings_(settings),
      clock_(std::move(clock)),
      credentials_(settings.passwordOpsLimit, settings.passwordMemLimit),
      rankings_(store, settings.rowsAround),
      slowWork_(std::make_unique<boost::asio::thread_pool>(
          std::clamp(std::thread::hardware_concurrency(), 2u, 4u))) {}

GameService::~GameService() {
    // Every slow request still queued is answered before the service goes.
    slowWork_->join();
}

void GameService::start() {
    rankings_.load(clock_());
    published();
}

std::string GameService::serverTime(std::int64_t micros) {
    return formatUtc(micros, "%d.%m.%Y %H:%M:%S");
}

// Keeps player ids out of the log, since the ranking path carries the id as its last part.
std::string GameService::loggedPath(const std::string& path) {
    if (startsWith(path, kRankingPrefix)) return std::string(kRankingPrefix) + "{uid}";
    return path;
}

// Gives one spelling per address, for use as account key and limit key: trimmed, with ASCII
// letters in lower case. Returns an empty string for anything unusable, which callers have to
// check for or pass to code that accepts it.
std::string GameService::normalEmail(const std::string& email) {
    auto first = email.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = email.find_last_not_of(" \t\r\n");
    std::string e = email.substr(first, last - first + 1);
    if (e.size() > 254) return {};
    for (char& c : e) {
        auto u = static_cast<unsigned char>(c);
        // Trimming took white space only from the ends, so this refuses it inside, along with
        // control characters. The unsigned copy matters: as a signed char, a UTF-8 byte above 0x7F
        // would be negative and be refused too.
        if (u <= 0x20 || u == 0x7f) return {};
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    auto at = e.find('@');
    // Asks for exactly one @, and not in first place.
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return {};
    std::string domain = e.substr(at + 1);
    // The search for a dot comes first and also catches an empty domain, on which front() and
    // back() must not be called. "localhost" and "x..y" both fail here.
    if (domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.' ||
        domain.find("..") != std::string::npos)
        return {};
    return e;
}

// Callers hold the snapshot through their shared_ptr, so one that is replaced while they work
// stays alive and unchanged for them.
std::shared_ptr<const GameService::Published> GameService::published() {
    // Another process (content publish, config set) may change the store at any time; the
    // store's change counter tells when to read it again.
    const std::int64_t counter = store_.changeCounter();
    // Held during the whole rebuild, so other requests wait for the new snapshot instead of each
    // reading the store.
    std::lock_guard lock(publishedMutex_);
    if (published_ && published_->counter == counter) return published_;
    auto next = std::make_shared<Published>();
    // This counter was read before the data. If the store changes while it is being read, the
    // snapshot carries the older number, and the next call sees a difference and reads again.
    next->counter = counter;
    next->config = store_.config();
    next->versions = store_.contentVersions();
    for (const auto& [name, version] : next->versions) {
        // A file that did not change keeps the bytes already in memory.
        if (published_) {
            auto old = published_->versions.find(name);
            auto bytes = published_->files.find(name);
            if (old != published_->versions.end() && old->second == version &&
                bytes != published_->files.end()) {
                next->files[name] = bytes->second;
                continue;
            }
        }
        // A version whose file the store does not return stays in versions but gets no bytes, so
        // contentFile answers 404 for it.
        if (auto f = store_.contentFile(name))
            next->files[name] = std::make_shared<const std::string>(std::move(*f));
    }
    next->houseAds = houseAdsAnswer(store_.houseAds());
    published_ = next;
    return published_;
}

// The base of the answers from outcome, accountAnswer, inbox and startCall. It is filled in as a
// success, and callers overwrite what differs.
RemoteData GameService::startRecord() {
    auto p = published();
    RemoteData r;
    ConfigKeys::applyStartValues(p->config, r);
    ConfigKeys::applyContentVersions(p->versions, r);
    // Read once, so that both time texts show the same moment.
    const std::int64_t now = clock_();
    r.systemTime = formatUtc(now, "%Y-%m-%dT%H:%M:%SZ");
    r.systemTime2 = serverTime(now);
    r.httpStatus = 200;
    r.resultCode = ResultCodes::SUCCESS;
    return r;
}

HttpReply GameService::record(const RemoteData& r, int status) {
    return {status, "application/json", writeJson(r)};
}

// Refusals carry the start values and content versions too. The status is set in the record as
// well as in the HTTP reply, so the two agree.
HttpReply GameService::outcome(int resultCode, int status) {
    RemoteData r = startRecord();
    r.httpStatus = status;
    r.resultCode = resultCode;
    return record(r, status);
}

// Returns true when the request must be refused. The peer is asked first, and the address only if
// the peer passed and the address is not empty. The prefixes keep the two kinds of key apart
// within one limiter.
bool GameService::limited(RateLimiter& limiter, const std::string& what, const std::string& peer,
                          const std::string& email, int perPeer, int perEmail) {
    const std::int64_t now = nowSeconds();
    bool ok = limiter.allow("peer:" + peer, perPeer, now);
    if (ok && !email.empty()) ok = limiter.allow("email:" + email, perEmail, now);
    if (!ok) ServerLog::warn(what + " limit reached for a client at " + peer);
    return !ok;
}

// A known path with the wrong method gives 405, an unknown path 404. HEAD is handled like GET.
HttpReply GameService::route(Api api, const HttpRequest& req) {
    try {
        const std::string& path = req.path;
        const bool get = req.method == "GET" || req.method == "HEAD";
        const bool post = req.method == "POST";
        auto wrongMethod = [] {
            return HttpReply{405, "application/json",
                             jsonReply(405, ResultCodes::BAD_FORMAT, "method not allowed")};
        };
        if (api == Api::Account && startsWith(path, "/zvane/")) {
            if (!get) return wrongMethod();
            // 7 is the length of "/zvane/", leaving the bare file name.
            return contentFile(path.substr(7));
        }
        if (path == "/api/basic/start/get") return get ? startCall() : wrongMethod();
        if (api == Api::Account) {
            using Handler = HttpReply (GameService::*)(const HttpRequest&);
            static const std::pair<const char*, Handler> routes[] = {
                {"/api/buser/player/newplayer", &GameService::newPlayer},
                {"/api/buser/player/login", &GameService::login},
                {"/api/buser/player/updatedata", &GameService::updateData},
                {"/api/binteraction/get/inbox", &GameService::inbox},
                {"/api/buser/comment", &GameService::comment},
            };
            for (const auto& [p, h] : routes)
                if (path == p) return post ? (this->*h)(req) : wrongMethod();
        } else {
            if (startsWith(path, kRankingPrefix))
                return get ? rankingFetch(path.substr(std::strlen(kRankingPrefix))) : wrongMethod();
            // handle() passes a POST to this path straight to scoreSave, so what arrives here from
            // it has another method and is refused.
            if (path == "/api/basic/zv/save" && !post) return wrongMethod();
            if (path == "/api/config/remote") return get ? remoteConfig() : wrongMethod();
            if (path == "/api/ads/house") return get ? houseAds() : wrongMethod();
            if (path == "/api/analytics/events") return post ? analytics(req) : wrongMethod();
        }
        return {404, "application/json",
                jsonReply(404, ResultCodes::NO_SUCH_ELEMENT, "no such path")};
    } catch (...) {
        return failed(req, std::current_exception());
    }
}

// Rethrows the stored exception to get at its message. The message goes only to the log; the
// client sees a general error.
HttpReply GameService::failed(const HttpRequest& req, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ServerLog::error(req.method + " " + loggedPath(req.path) + " failed: " + e.what());
    } catch (...) {
        ServerLog::error(req.method + " " + loggedPath(req.path) + " failed");
    }
    return {500, "application/json", jsonReply(500, ResultCodes::UNKNOWN_ERROR, "server error")};
}

// Looks at the path and not at the method, so a GET to the login path also takes the way through
// the pool before it gets its 405.
bool GameService::slow(Api api, const HttpRequest& req) {
    // The account API hashes passwords and writes accounts; the analytics batches are
    // written to the store. Content files and the start record come from memory.
    if (api == Api::Account)
        return !startsWith(req.path, "/zvane/") && req.path != "/api/basic/start/get";
    return req.path == "/api/analytics/events";
}

// respond may run on this thread, on a pool thread or from the rankings' callback, possibly after
// this call has returned, so whatever it refers to has to live until then. It gets a function that
// makes the reply, not the reply itself.
void GameService::handle(Api api, HttpRequest req, Respond respond) {
    if (slow(api, req)) {
        boost::asio::post(
            *slowWork_, [this, api, req = std::move(req), respond = std::move(respond)]() mutable {
                respond(made(route(api, req)));
            });
        return;
    }
    if (api == Api::Game && req.path == "/api/basic/zv/save" && req.method == "POST")
        return scoreSave(req, std::move(respond));
    respond(made(route(api, req)));
}

// Waits for the asynchronous form and then makes the reply on the calling thread. The lambda may
// refer to the local promise because get() does not return before it is set. Calling this from a
// pool thread with a slow request can block for good, as it occupies a thread the request needs.
HttpReply GameService::handle(Api api, const HttpRequest& req) {
    std::promise<std::function<HttpReply()>> made;
    auto ready = made.get_future();
    handle(api, req, [&made](std::function<HttpReply()> make) { made.set_value(std::move(make)); });
    return ready.get()();
}

HttpReply GameService::startCall() {
    // Every game asks for this at each main menu; its text only changes with the second and
    // with what the operator publishes.
    auto p = published();
    // Whole seconds are enough, as the times in the record are written to the second.
    const std::int64_t second = clock_() / 1'000'000;
    {
        std::lock_guard lock(startTextMutex_);
        // Both must match: with the second alone, a newly published value would be held back until
        // the next second.
        if (startTextSecond_ == second && startTextCounter_ == p->counter)
            return {200, "application/json", startText_};
    }
    std::string text = writeJson(startRecord());
    // The lock is not held while the text is written, so two threads may each write one; the later
    // simply replaces the other.
    std::lock_guard lock(startTextMutex_);
    startText_ = text;
    startTextSecond_ = second;
    startTextCounter_ = p->counter;
    return {200, "application/json", std::move(text)};
}

// The name serves only as a key into the snapshot's map; no path is built from it.
HttpReply GameService::contentFile(const std::string& name) {
    auto p = published();
    auto it = p->files.find(name);
    if (it == p->files.end())
        return {404, "application/json",
                jsonReply(404, ResultCodes::NO_SUCH_ELEMENT, "no such content file")};
    return {200, "application/json", *it->second};
}

// Keys without a value are left out rather than sent as 0. Other config entries, such as the start
// values, do not appear because the loop follows remoteKeys.
HttpReply GameService::remoteConfig() {
    auto p = published();
    Json doc = Json::object();
    for (const auto& key : ConfigKeys::remoteKeys())
        if (auto it = p->config.find(key); it != p->config.end()) doc[key] = it->second;
    return {200, "application/json", doc.dump()};
}

// Refuses an overlong id before it reaches the rankings, with a ResultData body like that of a
// normal ranking answer.
HttpReply GameService::rankingFetch(const std::string& uid) {
    if (uid.size() > kMaxUidBytes) {
        ResultData r;
        r.httpStatus = 400;
        r.resultCode = ResultCodes::BAD_FORMAT;
        return {400, "application/json", writeJson(r)};
    }
    return {200, "application/json", writeJson(rankings_.fetch(uid, clock_()))};
}

void GameService::scoreSave(const HttpRequest& req, Respond respond) {
    // Refers to respond, which is moved into the save callback further down, so answer and refuse
    // may be used only before that point.
    auto answer = [&respond](HttpReply reply) { respond(made(std::move(reply))); };
    auto refuse = [&answer](int code) {
        ResultData r;
        r.httpStatus = 400;
        r.resultCode = code;
        answer(HttpReply{400, "application/json", writeJson(r)});
    };
    ScoreItem item;
    std::string why;
    if (!readStrict(req.body, item, why)) return refuse(ResultCodes::BAD_FORMAT);
    if (item.uid.empty()) return refuse(ResultCodes::MISSING_FIELDS);
    if (item.uid.size() > kMaxUidBytes || item.score < 0) return refuse(ResultCodes::BAD_FORMAT);
    // Limited by player id, not by network address, so players behind one address do not use up
    // each other's saves.
    if (!scoreSaves_.allow(item.uid, settings_.scoreSavesPerMinute, nowSeconds())) {
        // The boards still come back, so the game keeps its nickname and place.
        try {
            ResultData r = rankings_.fetch(item.uid, clock_());
            r.resultCode = ResultCodes::DAILY_LIMIT_EXCEEDED;
            answer({200, "application/json", writeJson(r)});
        } catch (...) {
            // handle() calls scoreSave without going through route(), so route's catch does not
            // cover this and the error has to be answered here.
            answer(failed(req, std::current_exception()));
        }
        return;
    }
    // Answered once the save is committed, from the writer's thread; the text is written by
    // whoever sends the answer.
    rankings_.save(
        std::move(item), clock_(),
        [respond = std::move(respond), method = req.method,
         path = req.path](Rankings::Answer ready) {
            // Runs when the answer is sent, after scoreSave has returned. That is why method and
            // path are copies, and why an error from ready.text() is caught here.
            respond([ready = std::move(ready), method, path]() -> HttpReply {
                try {
                    return {200, "application/json", ready.text()};
                } catch (...) {
                    // failed() reads only the method and path, so the other parts stay empty.
                    return failed(HttpRequest{method, path, {}, {}}, std::current_exception());
                }
            });
        });
}

// Checks the whole batch before storing any of it: one malformed event refuses all. The events go
// to the store in a single call under the batch id, and a false result is reported as "already
// stored", still with status 200.
HttpReply GameService::analytics(const HttpRequest& req) {
    auto bad = [](const std::string& why) {
        return HttpReply{400, "application/json",
                         jsonReply(400, ResultCodes::BAD_FORMAT, "bad batch: " + why)};
    };
    auto doc = parseJson(req.body);
    if (!doc || !doc->is_object()) return bad("not a JSON object");
    auto batch = doc->find("batch");
    auto events = doc->find("events");
    if (batch == doc->end() || !batch->is_string() || batch->get_ref<const std::string&>().empty())
        return bad("\"batch\" is not a text");
    const std::string& batchId = batch->get_ref<const std::string&>();
    if (batchId.size() > kMaxBatchIdBytes) return bad("\"batch\" is too long");
    if (events == doc->end() || !events->is_array()) return bad("\"events\" is not a list");
    std::vector<AnalyticsEvent> out;
    for (const auto& e : *events) {
        if (!e.is_object()) return bad("an event is not an object");
        auto name = e.find("name");
        auto time = e.find("time");
        auto params = e.find("params");
        auto uid = e.find("uid");
        if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            return bad("an event has no \"name\"");
        if (time == e.end() || !(time->is_string() || time->is_number()))
            return bad("an event has no \"time\"");
        if (params == e.end() || !params->is_object())
            return bad("an event has no \"params\" object");
        if (uid == e.end() || !uid->is_string()) return bad("an event has no \"uid\"");
        AnalyticsEvent a;
        a.name = name->get<std::string>();
        a.uid = uid->get<std::string>();
        if (time->is_number()) {
            double t = time->get<double>();
            // Seconds or milliseconds since 1970, whichever the sender used.
            if (t > 1e11) t /= 1000.0;
            // 1700000000000 is above 1e11, so it is divided down to 1700000000 and gives
            // 2023-11-14. The upper bound keeps the product with 1000000 inside 64 bits, at most
            // 4e17. Outside the range the day stays empty and the event is still stored.
            if (t >= 0 && t < 4e11)
                a.day = formatUtc(static_cast<std::int64_t>(t) * 1'000'000, "%Y-%m-%d");
        } else {
            const std::string& s = time->get_ref<const std::string&>();
            // True if the n characters starting at from are all digits; the length is checked
            // first, so a short text is never read past its end.
            auto digits = [&](std::size_t from, std::size_t n) {
                if (s.size() < from + n) return false;
                for (std::size_t i = from; i < from + n; ++i)
                    if (s[i] < '0' || s[i] > '9') return false;
                return true;
            };
            // Accepts two forms and ignores what follows the date: "2024-03-05T10:00:00Z" is cut
            // after ten characters, and "05.03.2024 10:00:00", the form serverTime writes, is
            // turned round to "2024-03-05". Other texts leave the day empty.
            if (digits(0, 4) && s.size() >= 10 && s[4] == '-' && digits(5, 2) && s[7] == '-' &&
                digits(8, 2))
                a.day = s.substr(0, 10);
            else if (digits(0, 2) && s.size() >= 10 && s[2] == '.' && digits(3, 2) && s[5] == '.' &&
                     digits(6, 4))
                a.day = s.substr(6, 4) + "-" + s.substr(3, 2) + "-" + s.substr(0, 2);
        }
        // Keeps the event whole, including members not checked above. With the replace handler,
        // invalid UTF-8 becomes a replacement character; by default dump would throw and the whole
        // batch would fail.
        a.json = e.dump(-1, ' ', false, Json::error_handler_t::replace);
        out.push_back(std::move(a));
    }
    const bool fresh = store_.addAnalyticsBatch(batchId, out, nowSeconds());
    // Made directly rather than with startRecord, so this answer carries no start values or
    // content versions.
    RemoteData r;
    r.httpStatus = 200;
    r.resultCode = ResultCodes::SUCCESS;
    r.message = fresh ? "stored" : "already stored";
    return record(r);
}

}  // namespace qm::server
