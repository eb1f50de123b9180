/*
 * Reads the local analytics file in byte ranges, rewrites each stored line in the collector's
 * event shape and posts the result as one JSON batch. After start() arms a delayed first upload
 * and then a repeating one, uploadNow() picks the range, saves it in prefs and posts it.
 * finished() then either moves the saved position past the batch and asks for the next, or
 * schedules a retry. A nonzero request_ marks a batch in flight and keeps a second one from
 * starting. The saved position decides what goes next, so a new session resumes where the last one
 * stopped.
 */
#include "services/analytics/analytics_uploader.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/http/http_client.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/time/scheduler.hpp"
#include "services/analytics/local_analytics.hpp"
#include "services/service_settings.hpp"

namespace qm {

namespace {

constexpr double kTimeoutSeconds = 10.0;
constexpr double kLongestRetrySeconds = 300.0;

// One stored line as the collector wants it, or nothing for a line that is not an event.
std::optional<std::string> wireEvent(std::string_view line, const std::string& uid,
                                     const std::string& appVersion) {
    // With exceptions turned off, broken JSON comes back as a discarded value, so one damaged line
    // is rejected here and does not abort the whole batch.
    nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto name = j.find("event");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        return std::nullopt;
    nlohmann::ordered_json e;
    e["name"] = *name;
    // An event without a time still goes out, with an empty string in its place; likewise, params
    // that are missing or not an object become {}.
    e["time"] = j.value("time", nlohmann::json(""));
    auto params = j.find("params");
    e["params"] = params != j.end() && params->is_object() ? *params : nlohmann::json::object();
    e["uid"] = uid;
    e["appVersion"] = appVersion;
    // Replace mode keeps dump() from throwing on invalid UTF-8, which uid or appVersion could
    // bring in.
    return e.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void AnalyticsUploader::readFields(FieldReader& f) {
    f.field("interval", interval);
    f.field("firstDelay", firstDelay);
    f.field("url", url);
}

void AnalyticsUploader::start() {
    // The upload position lives in prefs, so without stores no timer is armed.
    if (!engine().hasStores()) return;
    timer_ = engine().scheduler().after(
        std::max(0.f, firstDelay),
        [this] {
            uploadNow();
            // The one-shot task swaps its own handle for the repeating one, so timer_ refers to
            // whichever is current. An interval under one second is raised to one.
            timer_ = engine().scheduler().every(
                std::max(1.f, interval), [this] { uploadNow(); }, this);
        },
        this);
}

void AnalyticsUploader::onDestroy() {
    // An answer that arrives after the scene is gone must not reach this object; the batch
    // stays pending and goes again, under the same id, at the next start.
    if (request_) engine().http().cancel(request_);
    request_ = 0;
}

std::string AnalyticsUploader::collectorUrl(const std::string& host, int port) {
    return "http://" + host + ":" + std::to_string(port) + kPath;
}

std::string AnalyticsUploader::address() const {
    if (!url.empty()) return url;
    ServiceSettings s = ServiceSettings::load();
    return collectorUrl(s.getString("serverHost", "127.0.0.1"), s.getInt("gamePort", 6088));
}

AnalyticsUploader::State AnalyticsUploader::state() const {
    State s;
    if (!engine().hasStores()) return s;
    std::string text = engine().prefs().getString(kStateKey);
    if (text.empty()) return s;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // Gives -1 for a missing or non-integer entry, and for text that did not parse, because a
    // discarded value is not an object. Real positions are never negative, so -1 can stand for
    // unreadable.
    auto number = [&](const char* k) -> std::int64_t {
        if (!j.is_object() || !j.contains(k) || !j[k].is_number_integer()) return -1;
        return j[k].get<std::int64_t>();
    };
    s.offset = number("offset");
    s.batchStart = number("batchStart");
    s.batchEnd = number("batchEnd");
    s.generation = number("generation");
    if (s.generation < 0) s.generation = 0;
    if (s.offset < 0 || s.batchStart < 0 || s.batchEnd < 0) {
        Log::warn("analytics: the upload position is unreadable; uploading the file again");
        State fresh;
        // Starting over at byte 0 under the old generation would reuse the ids of batches already
        // sent, so the generation goes up. If it was unreadable as well, it counts as 0 and
        // becomes 1.
        fresh.generation = s.generation + 1;
        return fresh;
    }
    return s;
}

void AnalyticsUploader::saveState(const State& s) {
    nlohmann::json j{{"offset", s.offset},
                     {"batchStart", s.batchStart},
                     {"batchEnd", s.batchEnd},
                     {"generation", s.generation}};
    // One key, so the position and the pending batch are always written together.
    engine().prefs().setString(kStateKey, j.dump());
}

std::string AnalyticsUploader::installId() {
    Prefs& prefs = engine().prefs();
    std::string id = prefs.getString(kInstallKey);
    if (!id.empty()) return id;
    char buf[17];
    // 64 random bits print as 16 zero-padded hex digits, and the 17th byte of buf holds the
    // terminator. The id is stored at once because batch ids begin with it and must stay the same
    // for a resend.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(engine().random()()));
    prefs.setString(kInstallKey, buf);
    return buf;
}

// Works in two modes. Without fixedEnd it fills a new batch up to kMaxBodyBytes; with fixedEnd it
// rebuilds a saved range. On a file that cannot be opened or an empty range, end stays equal to
// start, which uploadNow() reads as nothing to send.
AnalyticsUploader::Batch AnalyticsUploader::readBatch(const std::string& file, std::int64_t start,
                                                      std::optional<std::int64_t> fixedEnd,
                                                      const std::string& batchId,
                                                      const std::string& uid,
                                                      const std::string& appVersion) {
    Batch b;
    b.start = b.end = start;
    // Binary mode keeps stream positions equal to the byte offsets held in State.
    std::ifstream in(file, std::ios::binary);
    if (!in) return b;
    in.seekg(start);
    if (!in) return b;
    std::int64_t want = fixedEnd ? *fixedEnd - start : static_cast<std::int64_t>(kMaxBodyBytes);
    if (want <= 0) return b;
    std::string window(static_cast<size_t>(want), '\0');
    in.read(window.data(), want);
    // Near the end of the file the read comes up short; cutting the window to gcount() keeps the
    // padding zeros from being parsed as text.
    window.resize(static_cast<size_t>(in.gcount()));

    const std::string head = "{\"batch\":" + nlohmann::json(batchId).dump() + ",\"events\":[";
    std::string events;
    size_t at = 0;
    while (at < window.size()) {
        size_t nl = window.find('\n', at);
        if (nl == std::string::npos) break;  // a line still being written waits
        std::string_view line(window.data() + at, nl - at);
        std::optional<std::string> e =
            line.empty() ? std::nullopt : wireEvent(line, uid, appVersion);
        if (e) {
            // The exact body size if this event joins: head, events so far, a comma unless it is
            // the first, the event, and 2 bytes for the closing "]}".
            size_t size = head.size() + events.size() + (events.empty() ? 0 : 1) + e->size() + 2;
            // The limit is not applied to a fixed range: uid or appVersion may have grown longer
            // since the first attempt, and dropping an event then would change what the batch id
            // stands for.
            if (size > kMaxBodyBytes && !fixedEnd) {
                // Leaves before b.end moves, so this line becomes the first one of the next batch.
                if (b.events > 0) break;
                // One event larger than a whole batch can never be taken: it is left out.
                Log::warn("analytics: an event too large for the collector was left out");
                e.reset();
            }
        } else if (!line.empty()) {
            Log::warn("analytics: a line of the events file is not an event; it is skipped");
        }
        if (e) {
            if (!events.empty()) events += ',';
            events += *e;
            ++b.events;
        }
        at = nl + 1;
        // Skipped lines move the end too, so they are not read again. With start 100 and a line
        // break at window index 49, at becomes 50 and end becomes 150.
        b.end = start + static_cast<std::int64_t>(at);
    }
    // Here at is still 0 only if a full window held no line break. If the rest of the file has
    // none either, end stays at start and the line is tried again later.
    if (at == 0 && !fixedEnd && window.size() == kMaxBodyBytes) {
        // A single line longer than the window: skip to its end.
        Log::warn("analytics: an over-long line of the events file is skipped");
        std::int64_t pos = start + static_cast<std::int64_t>(window.size());
        char c;
        while (in.get(c)) {
            ++pos;
            if (c == '\n') {
                b.end = pos;
                break;
            }
        }
    }
    if (b.events > 0) b.body = head + events + "]}";
    return b;
}

bool AnalyticsUploader::uploadNow() {
    if (request_ || !engine().hasStores()) return false;
    try {
        const std::string file = engine().dataPath(LocalAnalytics::kFileName);
        std::error_code ec;
        auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
        // A missing file counts as empty: fine for a fresh position, but a position above 0 then
        // triggers the restart below.
        if (ec) size = 0;
        State s = state();
        // A position past the end, such as offset 900 in a file of 300 bytes, no longer marks a
        // line start in this file.
        if (size < s.offset || size < s.batchEnd) {
            Log::warn(
                "analytics: the events file is shorter than what was uploaded; it is "
                "uploaded from its start");
            State fresh;
            fresh.generation = s.generation + 1;
            s = fresh;
            saveState(s);
        }
        const std::string uid = engine().prefs().getString("uid");
        const std::string version = Device::appVersion();
        // Skipped lines move the position on; a few rounds reach the next real batch.
        for (int round = 0; round < 16; ++round) {
            // A pending range is repeated exactly, even if the file has grown since. With 500 to
            // 800 pending, bytes 500 to 800 go again under the id ending in "-500"; only after
            // they are taken does a batch start at 800.
            std::int64_t from = s.pending() ? s.batchStart : s.offset;
            std::optional<std::int64_t> to;
            if (s.pending()) to = s.batchEnd;
            const std::string id =
                installId() + "-" + std::to_string(s.generation) + "-" + std::to_string(from);
            Batch b = readBatch(file, from, to, id, uid, version);
            // No complete line lies beyond the position, so there is nothing to save or send.
            if (b.end <= b.start) return false;
            // The range held only skipped lines. Setting all three positions to its end clears any
            // pending batch and lets the next round read on from there.
            if (b.events == 0) {
                s.offset = s.batchStart = s.batchEnd = b.end;
                saveState(s);
                continue;
            }
            s.batchStart = b.start;
            s.batchEnd = b.end;
            // Must come before the post: if the game stops before the answer arrives, the saved
            // range is what lets the next session send the same batch.
            saveState(s);
            const std::int64_t end = b.end;
            request_ = engine().http().post(
                address(), b.body, "Content-Type", "application/json", kTimeoutSeconds,
                [this, end](const HttpResponse& r) { finished(r, end); });
            return true;
        }
    } catch (const std::exception& e) {
        Log::warn(std::string("analytics: upload failed: ") + e.what());
    }
    return false;
}

void AnalyticsUploader::finished(const HttpResponse& r, std::int64_t end) {
    request_ = 0;
    bool taken = false;
    // HTTP 200 alone is not enough. The body must be a JSON object with an integer resultCode of
    // 1000; anything else leaves the batch pending.
    if (r.ok && r.status == 200) {
        nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
        taken = j.is_object() && j.contains("resultCode") && j["resultCode"].is_number_integer() &&
                j["resultCode"].get<int>() == 1000;
    }
    if (!taken) {
        // Only the first failure in a row is logged; failures_ returns to 0 on success, so a later
        // outage is reported again.
        if (failures_ == 0)
            Log::info("analytics: the collector did not take the batch (" +
                      (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error) +
                      "); the events wait and go again");
        ++failures_;
        scheduleRetry();
        return;
    }
    if (failures_ > 0) Log::info("analytics: the collector takes events again");
    failures_ = 0;
    // The repeating timer may have got this batch through while a retry was still waiting; that
    // retry is no longer needed.
    retry_.stop();
    // Reading the state again keeps its generation; only the positions change. Equal start and end
    // mean that no batch is pending.
    State s = state();
    s.offset = s.batchStart = s.batchEnd = end;
    saveState(s);
    // More waiting: the next batch follows in the next frame.
    engine().scheduler().after(
        0.0, [this] { uploadNow(); }, this);
}

// The wait doubles with each failure up to the limit. finished() has already counted the failure,
// so the waits run 30, 60, 120 and 240 seconds, then 300, since 15 * 32 = 480 is cut down. Capping
// the shift at 5 keeps it from overflowing in a long outage.
void AnalyticsUploader::scheduleRetry() {
    retry_.stop();
    double wait = std::min(kLongestRetrySeconds, 15.0 * (1 << std::min(failures_, 5)));
    retry_ = engine().scheduler().after(
        wait, [this] { uploadNow(); }, this);
}

}  // namespace qm
