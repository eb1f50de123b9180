#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/http_response.hpp"
#include "engine/scene/component.hpp"
#include "lang/lang.hpp"
#include "net/records/remote_data.hpp"
#include "net/records/result_data.hpp"
#include "net/request_set.hpp"

namespace qm {

// Keeps the game in step with the server: the start call brings the server's clock, the tuning
// values and the content versions; a content file whose version differs from the cached one is
// downloaded and played at once. All requests run on the main thread through the engine's HTTP
// client; a failure never reaches the player, the game goes on with what it has.
class NetworkManager : public Component {
  public:
    static constexpr int SCORE_DATA_GENERAL = 1;
    static constexpr int SCORE_DATA_WEEKLY = 2;
    static constexpr int ACTION_CHECK_MAIN_GIFT_AND_SHOW = 1;
    static constexpr int ACTION_ONLY_SET_DATA = 2;
    static constexpr int ACTION_SAVE_NEXT_MAIN_GIFT_TIME = 3;
    static constexpr double kRequestTimeout = 5.0;
    static constexpr double kContentTimeout = 20.0;
    // Shorter bodies are error pages or empty files, never content.
    static constexpr size_t kMinContentChars = 1001;

    const char* typeName() const override { return "NetworkManager"; }
    void awake() override;
    // Coming back to the game asks the server again: the daily gift may have become due.
    void onResume() override;
    void onDestroy() override;

    // --- addresses (from the settings file at awake; tests may set them) ---
    std::string api;  // the game API base
    std::string contentFolder;
    std::string getBasics = "/basic/start/get";
    std::string getBasicsLeaderBoard = "/basic/zv/start/get/";
    std::string saveData = "/basic/zv/save";

    // --- what the last start call brought ---
    // True while a valid start record is held; remoteData->currentTime is then the server time.
    bool dateOk = false;
    std::optional<RemoteData> remoteData;
    ResultData scoreResult;

    // The server's clock, when a valid start record is held.
    std::optional<std::chrono::system_clock::time_point> serverTime() const;
    // The tuning values of the held start record (0 for each when none is held; a value of 1 or
    // less is never applied).
    int diamondAdAmount() const { return remoteData ? remoteData->diamondAdAmount : 0; }
    int diamondIpucuCost() const { return remoteData ? remoteData->diamondIpucuCost : 0; }
    int diamondGameGiftVal() const { return remoteData ? remoteData->diamondGameGiftVal : 0; }

    // Called after every valid start record with its action code and the server's time, after
    // the daily gift has heard of it and before the tuning values are applied.
    using ServerTimeListener =
        std::function<void(int actionCode, std::chrono::system_clock::time_point)>;
    void addServerTimeListener(ServerTimeListener listener);

    // --- start call ---
    void startUp();
    void saveNextMainGiftTime();
    void startProcess(int actionCode);
    void GetText(int actionCode);
    // Parses "dd.MM.yyyy HH:mm:ss" exactly; sets dateOk to the outcome; the zero time on failure.
    std::chrono::system_clock::time_point convertDate(const std::string& systemTime);
    static std::optional<std::chrono::system_clock::time_point> parseServerTime(
        const std::string& text);
    bool check();
    void setGameData();
    void downloadData();
    void downloadData2();
    void fail();

    // --- score save ---
    // Sends the score (with a newly chosen nickname when nickn is given); the answer's board
    // and nickname are stored and the player's place follows it.
    void updateServer(int score, bool useResult, const std::string& nickn = {});

    // --- rankings ---
    // Asks for both boards around the player; the answer fills the rankings panel's list of
    // `datatype` (SCORE_DATA_GENERAL or SCORE_DATA_WEEKLY).
    void getRankData(int datatype);

    // Requests of this object still waiting for an answer.
    size_t requestsInFlight() const { return requests_.size(); }

  private:
    void handleStart(int actionCode, const HttpResponse& r);
    void handleScoreSave(bool useResult, const HttpResponse& r);
    void handleRankData(int datatype, const std::string& url, const HttpResponse& r);
    void checkVersions(Lang lang);
    void download(bool second);
    void handleDownload(bool second, Lang lang, const HttpResponse& r);

    RequestSet requests_;
    std::vector<ServerTimeListener> listeners_;
};

}  // namespace qm
