/*
 * Keeps the diamond count in PermData and copies it to two labels. A change checks the amount
 * first, writes the balance through a reference into PermData, saves, then calls showBalance.
 * Without a GlobalManager instance nothing happens.
 */
#include "game/diamond_manager.hpp"

#include <climits>
#include <string>

#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "game/animation_manager.hpp"
#include "game/global_manager.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

void DiamondManager::readFields(FieldReader& f) {
    f.ref("gameDiamondBar", gameDiamondBar, true);
    f.ref("mainDiamondBar", mainDiamondBar, true);
}

void DiamondManager::showBalance() {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    const std::string text = std::to_string(gm->get<PermData>().diamonds);
    for (SceneObject* bar : {gameDiamondBar, mainDiamondBar}) {
        if (!bar) continue;
        if (auto* label = bar->getComponentInChildren<Label>()) label->setText(text);
    }
}

void DiamondManager::initDiamonds() {
    showBalance();
}

void DiamondManager::increaseDiamond(int amount) {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    if (amount < 0) {
        Log::warn("DiamondManager: a reward of " + std::to_string(amount) + " diamonds is ignored");
        return;
    }
    // A reference, so the assignment below changes the stored value itself.
    int& balance = gm->get<PermData>().diamonds;
    // The test subtracts instead of adding, so it cannot overflow itself: with INT_MAX - 5 stored
    // and a reward of 10, the balance becomes INT_MAX.
    balance = balance > INT_MAX - amount ? INT_MAX : balance + amount;
    gm->get<PermData>().savePermData();
    showBalance();
    if (gameDiamondBar) gm->get<AnimationManager>().zoomShakeAnim(gameDiamondBar, 1.2f);
}

void DiamondManager::decreaseDiamond(int amount) {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm) return;
    int& balance = gm->get<PermData>().diamonds;
    // A charge equal to the balance passes and leaves 0; a negative one is refused because
    // subtracting it would add diamonds.
    if (amount < 0 || amount > balance) {
        Log::warn("DiamondManager: a charge of " + std::to_string(amount) +
                  " diamonds on a balance of " + std::to_string(balance) + " is refused");
        return;
    }
    balance -= amount;
    gm->get<PermData>().savePermData();
    showBalance();
}

}  // namespace qm
