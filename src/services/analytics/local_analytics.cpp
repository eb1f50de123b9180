/*
 * Turns an event into one compact JSON line and appends it to the events file. logEvent() builds
 * the line, asks path() for the target, then opens, writes and flushes the file for each event, so
 * no stream stays open between calls. AnalyticsUploader reads the same file and takes only lines
 * that end in a line break.
 */
#include "services/analytics/local_analytics.hpp"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"

namespace qm {

namespace {

std::string utcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

// The ordered JSON type keeps time, event and params in that order. dump(-1) writes no line breaks
// and escapes those inside strings, so an event stays on one line.
std::string LocalAnalytics::line(const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json j;
    j["time"] = utcNow();
    j["event"] = name;
    if (!params.empty()) {
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        for (const AnalyticsParam& param : params) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // JSON has no NaN or infinity; such a number is written as null.
                    if constexpr (std::is_same_v<T, double>) {
                        if (!std::isfinite(v)) {
                            p[param.name] = nullptr;
                            return;
                        }
                    }
                    p[param.name] = v;
                },
                param.value);
        }
        j["params"] = std::move(p);
    }
    // Broken UTF-8 in a name or text must not lose the event.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A path given to the constructor wins over the engine's data folder. Empty means there is
// neither, and logEvent() then drops the event with a warning.
std::string LocalAnalytics::path() const {
    if (!filePath_.empty()) return filePath_;
    if (Engine* e = Engine::current()) return e->dataPath(kFileName);
    return {};
}

void LocalAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
    logFailure(Log::Level::Warn, "analytics: event \"" + name + "\" was not recorded: ", [&] {
        if (name.empty()) {
            Log::warn("analytics: an event without a name was dropped");
            return;
        }
        std::string text = line(name, params);
        std::string file = path();
        if (file.empty()) {
            Log::warn("analytics: no data folder; event \"" + name + "\" was not recorded");
            return;
        }
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << text << '\n';
        // Flushing before the check brings out write errors, such as a full disk, that buffered
        // output would hide until the stream closes.
        out.flush();
        if (!out) {
            // One line per failing event would flood the log on a full disk.
            if (!failureNoted_) Log::warn("analytics: cannot append to " + file);
            failureNoted_ = true;
            return;
        }
        // A successful write ends the quiet period, so the next failure is logged again.
        failureNoted_ = false;
        Log::debug("analytics: " + name);
    });
}

}  // namespace qm
