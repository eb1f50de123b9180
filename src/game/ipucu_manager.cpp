#include "game/ipucu_manager.hpp"

#include "net/game_data_network.hpp"

#include <exception>

#include "daily/daily_puzzle_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/log/failure_rules.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "game/animation_manager.hpp"
#include "game/diamond_manager.hpp"
#include "game/global_manager.hpp"
#include "game/level_manager.hpp"
#include "game/question_base.hpp"
#include "lang/language_manager.hpp"
#include "persistence/perm_data.hpp"
#include "ui/notice_bar.hpp"

namespace qm {

namespace {

std::vector<std::string> splitLetters(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        utf8::next(text, pos);
        out.push_back(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace

void IpucuManager::readFields(FieldReader& f) {
    f.ref("ipucuSound", ipucuSound, true);
    f.ref("ipucuButton", ipucuButton, true);
}

std::string IpucuManager::currentAnswer() const {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return {};
    std::string answer;
    logFailure("IpucuManager: no answer on screen: ", [&] {
        if (gm->dailyActive()) {
            auto q = gm->get<DailyPuzzleManager>().getQuestion();
            answer = q ? q->answer : std::string();
            return;
        }
        // false repeats the question on screen instead of drawing a new random one.
        answer = gm->get<QuestionBase>().getCurrentQuestion(false).answer;
    });
    return answer;
}

void IpucuManager::initIpucu() {
    if (!ipucuButton && GlobalManager::instance) ipucuButton = GlobalManager::instance->ipucuButton;
    const int n = static_cast<int>(utf8::length(currentAnswer()));
    usedIpucuIndex.clear();
    for (int i = 0; i < n; ++i) usedIpucuIndex.push_back(i);
}

bool IpucuManager::useIpucu() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return false;
    // A right answer is on its way into the boxes.
    if (!gm->actionAllowed()) return false;
    PermData& perm = gm->get<PermData>();
    if (perm.diamonds < perm.diamondIpucuCost) {
        showRefusal();
        return false;
    }
    if (usedIpucuIndex.empty()) return false;
    if (!showIpucu()) return false;
    gm->get<DiamondManager>().decreaseDiamond(perm.diamondIpucuCost);
    // The server hears of the hint with the balance after its charge; a failure there leaves
    // the hint and its charge standing.
    if (GameDataNetwork* net = GameDataNetwork::find(scene())) net->updateServer();
    return true;
}

bool IpucuManager::showIpucu() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return false;
    gm->playSound(ipucuSound);

    const std::vector<std::string> letters = splitLetters(currentAnswer());
    LevelManager& level = gm->get<LevelManager>();
    SceneObject* row = level.currentAnswerArea;
    // An answer that fits no row leaves the previous row on screen: its boxes are not this
    // answer's, so nothing can be revealed.
    if (!row || row->childCount() != letters.size()) {
        Log::warn("IpucuManager: the answer on screen has no row of its length; no hint shown");
        return false;
    }
    std::erase_if(usedIpucuIndex,
                  [&](int p) { return p < 0 || p >= static_cast<int>(letters.size()); });
    if (usedIpucuIndex.empty()) return false;

    const int pick = engine().randomInt(0, static_cast<int>(usedIpucuIndex.size()) - 1);
    const int position = usedIpucuIndex[static_cast<size_t>(pick)];
    usedIpucuIndex.erase(usedIpucuIndex.begin() + pick);
    level.setLetterIpucu(row->child(static_cast<size_t>(position)),
                         letters[static_cast<size_t>(position)]);

    return true;
}

void IpucuManager::showRefusal() {
    // Say why in words, and point at the balance that falls short: the counter pulses.
    if (NoticeBar::instance) NoticeBar::instance->show(LanguageManager::getElmasYetersiz());
    GlobalManager* gm = GlobalManager::instance;
    if (gm && gm->get<DiamondManager>().gameDiamondBar)
        gm->get<AnimationManager>().zoomShakeAnim(gm->get<DiamondManager>().gameDiamondBar, 1.2f);
}

}  // namespace qm
