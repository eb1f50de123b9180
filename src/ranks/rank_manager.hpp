#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

class Label;
class SceneObject;
class ResultData;
struct ScoreResult;

// The rankings: the player's place on the main menu and on the rankings panel, the all-time and
// weekly lists with the player's own row marked, the nickname a player chooses once before the
// lists open, and a guard that keeps the panel from asking the server more than once per
// opening or tab change (after one request, the next opening within 10 seconds shows the board
// the game already has).
class RankManager : public Component {
  public:
    // Seconds the guard holds further requests back.
    static constexpr int kUnblockSeconds = 10;
    // The panel opens a moment after the button, as the button's press settles.
    static constexpr double kOpenDelay = 0.2;
    // The list scrolls to the player's row once the new rows have been laid out.
    static constexpr double kScrollDelay = 0.2;
    // Longer nicknames are cut on the rows.
    static constexpr std::size_t kNickShownChars = 12;

    const char* typeName() const override { return "RankManager"; }
    void readFields(FieldReader& f) override;
    void registerHandlers(HandlerRegistry& h) override;
    void onDestroy() override;

    Label* mainRankText = nullptr;
    Label* setRankText = nullptr;
    // The rank block of the end-of-set panel shows the same place.
    Label* setPanelRankText = nullptr;
    SceneObject* container = nullptr;
    SceneObject* scoreBoardContent = nullptr;
    SceneObject* scoreAyrac = nullptr;
    SceneObject* loadingScoreBoard = nullptr;
    SceneObject* failedScoreBoard = nullptr;
    SceneObject* nickArea = nullptr;
    SceneObject* scoreboardArea = nullptr;
    SceneObject* generalButton = nullptr;
    SceneObject* weeklyButton = nullptr;
    SceneObject* upImg = nullptr;
    SceneObject* downImg = nullptr;

    int connectServerAttemptCount = 0;
    bool connectServerBlocked = false;
    TaskHandle csBlocker;

    // --- the buttons ---
    void rankButtonClickAction();
    void enterNickButtonAction();
    void getGeneralList();
    void getWeeklyList();
    void closeNickArea();
    void closeScoreBoardArea();
    void checkMainRank();

    // --- from score keeping and the server client ---
    // Sends the score (no new nickname) and lets the answer move the player's place.
    void saveHiScore(int score);
    // A ranking answer arrived: the place, then the list of the tab on show.
    void fillScoreBoard(const ResultData& sResult, int type);
    // The player's all-time place on both labels, stored; an answer without one changes nothing.
    void setRank(const ResultData& scoreResult);
    void setUp();
    void setDown();
    // The server took the nickname: the lists open on the answer it sent.
    void enterNickReturnAction();
    // The nickname did not reach the server, or the server did not take it: the panel says so
    // and may be used again.
    void enterNickFailedAction();
    // A ranking request failed: the panel says the lists could not be loaded.
    void rankRequestFailed();
    // The loading line, shown while a ranking request runs.
    void showLoading(bool on);

    void initList(int type);
    void initListCore(const ScoreResult& scoreResult);

    // A score on a row: 1.2M, 15.0k, 999.
    static std::string rowScore(int score);
    // A nickname on a row: its first 12 characters.
    static std::string rowNick(std::string_view nick);
    // Reads a ranking answer; false for anything that is not one (not JSON, no all-time board).
    static bool readAnswer(std::string_view text, ResultData& out);

    // The list on show (SCORE_DATA_GENERAL or SCORE_DATA_WEEKLY).
    int shownType() const { return shownType_; }

  private:
    void colourTabs(int type);
    SceneObject* addRow(SceneObject* original);
    void fillRow(SceneObject* row, const std::string& rank, int score, const std::string& nick);
    void startGuard();

    int shownType_ = 1;
    TaskHandle openTask_;
    TaskHandle scrollTask_;
};

}  // namespace qm
