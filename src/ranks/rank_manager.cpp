/*
 * Runs the rankings panel: it asks for a nickname first, then shows the general or weekly board
 * and the player's place. `initList` draws the board stored in PermData at once and may then
 * request a newer one; the answer enters through `fillScoreBoard`, which updates the place with
 * `setRank` and rebuilds the rows with `initListCore`. `shownType_` holds the chosen tab and
 * decides which board is drawn, whatever tab the request was made for. `connectServerAttemptCount`
 * limits the requests made by `initList`, and a countdown sets it back to zero. Delayed steps live
 * in task handles that must be stopped before the component goes.
 */
#include "ranks/rank_manager.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/engine.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/time/scheduler.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_view.hpp"
#include "game/global_manager.hpp"
#include "lang/language_manager.hpp"
#include "net/network_manager.hpp"
#include "net/records/result_data.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

// Colours of the nickname panel's alert line: kWarn for an empty nickname or a failed save, kBusy
// while the request runs.
constexpr Color kWarn = Color::rgb(255, 255, 0);
constexpr Color kBusy = Color::rgb(0, 255, 0);
constexpr Color kTabOn = Color::rgb(255, 255, 255);
constexpr Color kTabOff = Color::rgb(154, 154, 154);
// The background of the player's own row among the leaders.
constexpr Color kOwnRow = Color::rgb(171, 117, 68);

GlobalManager* gm() {
    return GlobalManager::instance;
}

// Looked up at each use rather than kept, and null when there is no GlobalManager or it has no
// such component, so callers test the result.
PermData* perm() {
    GlobalManager* g = gm();
    return g ? g->find<PermData>() : nullptr;
}

NetworkManager* net() {
    GlobalManager* g = gm();
    return g ? g->find<NetworkManager>() : nullptr;
}

// Accepts null, so scene references and `findChild` results can be passed straight in; an absent
// object is skipped.
void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void setLabel(SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* l = o->getComponent<Label>()) l->setText(text);
}

// An empty string counts as blank, since `all_of` holds for an empty range. The unsigned char
// parameter matters: `isspace` is undefined for negative values, which UTF-8 bytes can give as
// plain char.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Answers may be long; a log line keeps only their start.
std::string shortText(const std::string& text) {
    constexpr size_t kMax = 200;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

}  // namespace

void RankManager::readFields(FieldReader& f) {
    f.ref("mainRankText", mainRankText, true);
    f.ref("setRankText", setRankText, true);
    f.ref("setPanelRankText", setPanelRankText, true);
    f.ref("container", container, true);
    f.ref("scoreBoardContent", scoreBoardContent, true);
    f.ref("scoreAyrac", scoreAyrac, true);
    f.ref("loadingScoreBoard", loadingScoreBoard, true);
    f.ref("failedScoreBoard", failedScoreBoard, true);
    f.ref("nickArea", nickArea, true);
    f.ref("scoreboardArea", scoreboardArea, true);
    f.ref("generalButton", generalButton, true);
    f.ref("weeklyButton", weeklyButton, true);
    f.ref("upImg", upImg, true);
    f.ref("downImg", downImg, true);
}

void RankManager::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "rankButtonClickAction", [this] { rankButtonClickAction(); });
    h.add(*this, "enterNickButtonAction", [this] { enterNickButtonAction(); });
    h.add(*this, "getGeneralList", [this] { getGeneralList(); });
    h.add(*this, "getWeeklyList", [this] { getWeeklyList(); });
    h.add(*this, "closeNickArea", [this] { closeNickArea(); });
    h.add(*this, "closeScoreBoardArea", [this] { closeScoreBoardArea(); });
    h.add(*this, "checkMainRank", [this] { checkMainRank(); });
}

// The pending callbacks hold raw pointers to this component or to the scroll view, so none may
// fire after destruction.
void RankManager::onDestroy() {
    csBlocker.stop();
    openTask_.stop();
    scrollTask_.stop();
}

void RankManager::rankButtonClickAction() {
    if (GlobalManager* g = gm()) g->playButtonSound();
    colourTabs(NetworkManager::SCORE_DATA_GENERAL);
    PermData* pd = perm();
    // Without a chosen nickname the click leads to the nickname panel, reset to its first state,
    // and no list is loaded.
    if (!pd || pd->nickSetted != 1) {
        setActive(nickArea, true);
        if (nickArea) {
            setActive(nickArea->findChild("disabled"), false);
            setActive(nickArea->findChild("alert"), false);
        }
        setActive(scoreboardArea, false);
        return;
    }
    // A second press replaces the pending opening instead of adding another.
    openTask_.stop();
    openTask_ = engine().scheduler().after(
        kOpenDelay, [this] { setActive(scoreboardArea, true); }, this);
    setActive(nickArea, false);
    setActive(loadingScoreBoard, false);
    setActive(failedScoreBoard, false);
    // Runs now, not after the delay, so a stored board already has its rows when the panel
    // appears.
    initList(NetworkManager::SCORE_DATA_GENERAL);
}

void RankManager::enterNickButtonAction() {
    if (GlobalManager* g = gm()) g->playButtonSound();
    if (!nickArea) return;
    SceneObject* field = nickArea->findChild("InputField");
    InputField* input = field ? field->getComponent<InputField>() : nullptr;
    SceneObject* alert = nickArea->findChild("alert");
    Label* alertText = alert ? alert->getComponent<Label>() : nullptr;
    // A copy, because the field is emptied at the end while the request still needs the text.
    const std::string typed = input ? input->text() : std::string();
    setActive(alert, true);
    if (blank(typed)) {
        if (alertText) {
            alertText->setText(LanguageManager::getTumAlanlariDoldur());
            alertText->setColor(kWarn);
        }
        return;
    }
    if (alertText) {
        alertText->setText(LanguageManager::getProcessing());
        alertText->setColor(kBusy);
    }
    // Set before the request goes out, so a failure reported from within the call would not have
    // its reset overwritten. `enterNickFailedAction` and the next opening of the nickname panel
    // switch it off again.
    setActive(nickArea->findChild("disabled"), true);
    PermData* pd = perm();
    // The server trims the nickname itself and may add a number to one that is taken.
    if (NetworkManager* n = net()) n->updateServer(pd ? pd->score : 0, true, typed);
    if (input) input->setText({});
}

void RankManager::enterNickReturnAction() {
    if (PermData* pd = perm()) pd->setNickSetted();
    setActive(nickArea, false);
    // Must come before `initList`: with the count above zero, the list is drawn from the stored
    // board and no further request is sent.
    ++connectServerAttemptCount;
    // The panel opens at once here, so a delayed opening still waiting is not needed.
    openTask_.stop();
    setActive(scoreboardArea, true);
    setActive(loadingScoreBoard, false);
    setActive(failedScoreBoard, false);
    colourTabs(NetworkManager::SCORE_DATA_GENERAL);
    initList(NetworkManager::SCORE_DATA_GENERAL);
}

void RankManager::enterNickFailedAction() {
    if (!nickArea) return;
    // The player can try again at once; nothing was stored as the nickname.
    setActive(nickArea->findChild("disabled"), false);
    SceneObject* alert = nickArea->findChild("alert");
    setActive(alert, true);
    // The alert line still carries the processing text and its colour, so both are replaced.
    if (auto* l = alert ? alert->getComponent<Label>() : nullptr) {
        l->setText(LanguageManager::getKayitYapilamadi());
        l->setColor(kWarn);
    }
}

void RankManager::getGeneralList() {
    colourTabs(NetworkManager::SCORE_DATA_GENERAL);
    initList(NetworkManager::SCORE_DATA_GENERAL);
}

void RankManager::getWeeklyList() {
    colourTabs(NetworkManager::SCORE_DATA_WEEKLY);
    initList(NetworkManager::SCORE_DATA_WEEKLY);
}

// Any type other than weekly lights the general tab, the same fallback the list selection uses.
void RankManager::colourTabs(int type) {
    const bool weekly = type == NetworkManager::SCORE_DATA_WEEKLY;
    if (generalButton) generalButton->setColor(weekly ? kTabOff : kTabOn);
    if (weeklyButton) weeklyButton->setColor(weekly ? kTabOn : kTabOff);
}

void RankManager::closeNickArea() {
    setActive(nickArea, false);
}

void RankManager::closeScoreBoardArea() {
    // A panel closed within its opening moment stays closed.
    openTask_.stop();
    setActive(scoreboardArea, false);
}

// Asks for the general board outside the attempt count, so this request neither uses up nor waits
// for the one `initList` may send.
void RankManager::checkMainRank() {
    PermData* pd = perm();
    if (!pd || pd->nick.empty()) {
        Log::debug("***No Nick. Rank did not get");
        return;
    }
    if (NetworkManager* n = net()) n->getRankData(NetworkManager::SCORE_DATA_GENERAL);
}

void RankManager::saveHiScore(int score) {
    if (NetworkManager* n = net()) n->updateServer(score, false);
}

void RankManager::fillScoreBoard(const ResultData& sResult, int type) {
    setActive(failedScoreBoard, false);
    // The place is always taken from the general board, even while the weekly tab is on show.
    setRank(sResult);
    // Both boards come in every answer; the one on show is the tab chosen last, which may
    // have changed while the request ran.
    if (type != shownType_)
        Log::debug("fillScoreBoard: tab changed to " + std::to_string(shownType_) + " meanwhile");
    initListCore(shownType_ == NetworkManager::SCORE_DATA_WEEKLY ? sResult.weekly
                                                                 : sResult.general);
}

void RankManager::setRank(const ResultData& scoreResult) {
    const int place = scoreResult.general.rank;
    // Zero or less means the answer carries no place; the labels and the stored rank then keep
    // their last values.
    if (place <= 0) {
        Log::debug("setRank: the answer holds no place");
        return;
    }
    const std::string text = "#" + std::to_string(place);
    logFailure(Log::Level::Debug, "setRank Err: ", [&] {
        if (setRankText) setRankText->setText(text);
        if (setPanelRankText) setPanelRankText->setText(text);
        if (mainRankText) {
            mainRankText->setText(text);
            // Only the main label's object is switched on as well; the other two just get new
            // text.
            mainRankText->object().setActive(true);
        }
        if (PermData* pd = perm()) pd->saveRank(place);
    });
}

void RankManager::setUp() {
    setActive(upImg, true);
    setActive(downImg, false);
}

void RankManager::setDown() {
    setActive(upImg, false);
    setActive(downImg, true);
}

void RankManager::rankRequestFailed() {
    // The board the game had stays on show; the notice says this one is not the latest.
    setActive(loadingScoreBoard, false);
    setActive(failedScoreBoard, true);
    setLabel(failedScoreBoard, LanguageManager::getYuklenemedi());
}

// Switching it off leaves the failure notice alone, so `rankRequestFailed` and
// `showLoading(false)` give the same result in either order.
void RankManager::showLoading(bool on) {
    setActive(loadingScoreBoard, on);
    if (on) {
        setActive(failedScoreBoard, false);
        setLabel(loadingScoreBoard, LanguageManager::getYukleniyor());
    }
}

void RankManager::initList(int type) {
    // Set before any request, because `fillScoreBoard` reads it to pick the board when the answer
    // comes.
    shownType_ = type;
    PermData* pd = perm();
    // The stored answer gives the player something to see while a request runs. A blank or
    // unreadable one leaves the present rows untouched.
    if (pd && !blank(pd->scoreBoard)) {
        ResultData stored;
        if (readAnswer(pd->scoreBoard, stored)) {
            Log::debug("*****DATA: " + shortText(pd->scoreBoard));
            setRank(stored);
            initListCore(type == NetworkManager::SCORE_DATA_WEEKLY ? stored.weekly
                                                                   : stored.general);
        } else {
            Log::debug("*****DATA is not a ranking answer: " + shortText(pd->scoreBoard));
        }
    }
    // The first call sends a request and raises the count. Later calls show only the stored board
    // and start the countdown, which runs from the first call held back, not from the request
    // itself.
    if (connectServerAttemptCount <= 0) {
        if (NetworkManager* n = net()) n->getRankData(type);
        ++connectServerAttemptCount;
        return;
    }
    startGuard();
}

void RankManager::startGuard() {
    // A countdown already running is left alone, so repeated tab changes do not push its end
    // further away.
    if (connectServerBlocked) return;
    connectServerBlocked = true;
    Log::debug("Block Process");
    csBlocker.stop();
    // A lambda that is not mutable cannot change a captured int, so the counter is shared through
    // a pointer. Starting at 10, nine ticks return early and the tenth resets the guard.
    auto left = std::make_shared<int>(kUnblockSeconds);
    csBlocker = engine().scheduler().everySecond(
        [this, left] {
            if (--*left > 0) return;
            csBlocker.stop();
            connectServerBlocked = false;
            connectServerAttemptCount = 0;
        },
        this);
}

// Copies a template object into the list. The copy is switched on explicitly, as one made from an
// inactive template could otherwise stay hidden. A null result is fine for `fillRow`.
SceneObject* RankManager::addRow(SceneObject* original) {
    if (!original || !container) return nullptr;
    SceneObject* row = scene().instantiate(*original, container);
    if (!row) return nullptr;
    row->setScale(1.f);
    row->setActive(true);
    return row;
}

void RankManager::fillRow(SceneObject* row, const std::string& rank, int score,
                          const std::string& nick) {
    if (!row) return;
    SceneObject* panel = row->findChild("toppanel");
    if (!panel) return;
    setLabel(panel->findChild("score"), rowScore(score));
    setLabel(panel->findChild("name"), rowNick(nick));
    setLabel(panel->findChild("rank"), rank);
}

void RankManager::initListCore(const ScoreResult& scoreResult) {
    if (!container) return;
    // Rows are hidden as well as destroyed, so one that outlives this call is not seen beside the
    // new rows. The loop relies on `destroy` not changing the child list while it runs.
    for (const auto& old : container->children()) {
        old->setActive(false);
        old->destroy();
    }
    // A scroll still waiting was chosen for the previous rows and could move the new list to the
    // wrong end.
    scrollTask_.stop();
    PermData* pd = perm();
    auto own = [pd](const ScoreItem& item) {
        // An empty uid must match nothing, or rows without a uid would be marked as the player's
        // own.
        return pd && !pd->uid.empty() && item.uid == pd->uid;
    };
    // The leaders are numbered by their order in the list, giving \"1.\", \"2.\" and so on;
    // `item.rank` is not read for them.
    int position = 1;
    for (const ScoreItem& item : scoreResult.top10) {
        SceneObject* row = addRow(scoreBoardContent);
        fillRow(row, std::to_string(position++) + ".", item.score, item.nick);
        if (row && own(item)) {
            SceneObject* panel = row->findChild("toppanel");
            if (auto* img = panel ? panel->getComponent<Image>() : nullptr) img->setColor(kOwnRow);
        }
    }
    addRow(scoreAyrac);
    bool ownInRest = false;
    for (const ScoreItem& item : scoreResult.rest) {
        SceneObject* row = addRow(scoreBoardContent);
        // These rows need not follow on from the leaders, so they show the rank from the answer; 0
        // stands for no known rank and shows as \"#\".
        fillRow(row, item.rank == 0 ? "#" : std::to_string(item.rank) + ".", item.score, item.nick);
        if (row && own(item)) {
            if (SceneObject* panel = row->findChild("toppanel"))
                setActive(panel->findChild("selected"), true);
            // Only a row in this second part moves the scroll to the end; a player among the
            // leaders is already near the top.
            ownInRest = true;
        }
    }
    // The rows are laid out with the next frames; the scroll waits for them. A list that
    // holds the player among the others ends at the player's row, any other starts at the top.
    SceneObject* viewport = container->parent();
    // The ScrollView is looked for two levels above the container. Without one the rows stand as
    // built and no scroll is scheduled.
    SceneObject* holder = viewport ? viewport->parent() : nullptr;
    ScrollView* scroll = holder ? holder->getComponent<ScrollView>() : nullptr;
    if (!scroll) return;
    scrollTask_ = engine().scheduler().after(
        kScrollDelay,
        [scroll, ownInRest] {
            if (ownInRest) Log::debug("WAITED AND STARTED!!");
            scroll->setVerticalNormalizedPosition(ownInRest ? 0.f : 1.f);
        },
        this);
}

// Cuts digits off instead of rounding, so a row does not show more than was scored: 1999999 gives
// 1 and 19 % 10 = 9, so 1.9M, and 999999 gives 999.9k.
std::string RankManager::rowScore(int score) {
    if (score > 999999)
        return std::to_string(score / 1000000) + "." + std::to_string(score / 100000 % 10) + "M";
    if (score > 999)
        return std::to_string(score / 1000) + "." + std::to_string(score / 100 % 10) + "k";
    return std::to_string(score);
}

std::string RankManager::rowNick(std::string_view nick) {
    // Cut through the UTF-8 helper, since a plain `substr` counts bytes and could split a
    // character.
    return std::string(utf8::prefix(nick, kNickShownChars));
}

bool RankManager::readAnswer(std::string_view text, ResultData& out) {
    std::optional<Json> j = parseJson(text);
    if (!j || !j->is_object()) return false;
    // Valid JSON alone is not enough: an object without a \"general\" object is turned down here,
    // before `out` is touched. The weekly board is not checked at this point.
    auto general = j->find("general");
    if (general == j->end() || !general->is_object()) return false;
    return fromJson(*j, out);
}

}  // namespace qm
