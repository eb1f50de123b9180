#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/http/http_response.hpp"
#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

// Sends the events of the data folder's analytics file to the game server's collector in
// batches, from where the last upload stopped. The file itself is only ever appended to.
//
// A batch is a byte range of the file. Its range is stored before it is sent and its id is
// made from its start, so a batch whose answer was lost goes again with the same id and the
// same events: the collector stores it once, and nothing is lost or counted twice. While the
// server cannot be reached the events wait in the file.
class AnalyticsUploader : public Component {
  public:
    // What the collector takes in one request.
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr const char* kStateKey = "analyticsUpload";
    static constexpr const char* kInstallKey = "analyticsInstallId";
    static constexpr const char* kPath = "/api/analytics/events";

    const char* typeName() const override { return "AnalyticsUploader"; }
    void readFields(FieldReader& f) override;
    void start() override;
    void onDestroy() override;

    // Seconds between uploads; the first comes `firstDelay` seconds after the scene starts.
    float interval = 60.f;
    float firstDelay = 5.f;
    // The collector's address; empty: from the settings "serverHost" and "gamePort".
    std::string url;

    // Starts the next batch unless one is under way. False when there was nothing to send.
    bool uploadNow();
    bool busy() const { return request_ != 0; }

    // How far the collector has confirmed, and the batch under way or waiting for a resend.
    struct State {
        std::int64_t offset = 0;
        std::int64_t batchStart = 0;
        std::int64_t batchEnd = 0;  // == batchStart: none pending
        // Counts the times the file started over, so batch ids of a new file never repeat.
        std::int64_t generation = 0;
        bool pending() const { return batchEnd > batchStart; }
    };
    State state() const;

    // The collector's address from the settings.
    static std::string collectorUrl(const std::string& host, int port);

    // Events of the file between `start` and at most `end` (or up to the body limit) as a
    // batch body; lines that are not events are skipped. `end` comes back as the first byte
    // after the last line taken. Empty body: nothing to send in that range.
    struct Batch {
        std::int64_t start = 0;
        std::int64_t end = 0;
        int events = 0;
        std::string body;
    };
    static Batch readBatch(const std::string& file, std::int64_t start,
                           std::optional<std::int64_t> fixedEnd, const std::string& batchId,
                           const std::string& uid, const std::string& appVersion);

  private:
    void saveState(const State& s);
    std::string installId();
    std::string address() const;
    void finished(const HttpResponse& r, std::int64_t end);
    void scheduleRetry();

    std::uint64_t request_ = 0;
    TaskHandle timer_;
    TaskHandle retry_;
    int failures_ = 0;
};

}  // namespace qm
