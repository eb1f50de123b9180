#include "game/diamond_manager.hpp"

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
    if (!gm || !gm->permData) return;
    std::string text = std::to_string(gm->permData->diamonds);
    for (SceneObject* bar : {gameDiamondBar, mainDiamondBar}) {
        if (!bar) continue;
        if (auto* label = bar->getComponentInChildren<Label>()) label->setText(text);
    }
}

void DiamondManager::initDiamonds() { showBalance(); }

void DiamondManager::increaseDiamond(int amount) {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm || !gm->permData) return;
    gm->permData->diamonds += amount;
    gm->permData->savePermData();
    showBalance();
    if (gm->animationManager && gameDiamondBar) gm->animationManager->zoomShakeAnim(gameDiamondBar, 1.2f);
}

void DiamondManager::decreaseDiamond(int amount) {
    GlobalManager* gm = GlobalManager::instance;
    if (!gm || !gm->permData) return;
    gm->permData->diamonds -= amount;
    gm->permData->savePermData();
    showBalance();
}

}  // namespace qm
