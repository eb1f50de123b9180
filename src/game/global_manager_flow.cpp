#include "game/global_manager.hpp"

namespace qm {

// Being written: what follows a right answer.
void GlobalManager::nextLevel() {}
void GlobalManager::goNext() {}
void GlobalManager::setAction() {}
void GlobalManager::endSetCounterClose() {}
void GlobalManager::haneFinish() {}
void GlobalManager::haneFinish2() {}
void GlobalManager::goNextHane() {}
void GlobalManager::goPrevHane() {}
void GlobalManager::backToMainFromFinishGame() {}
void GlobalManager::dailyPuzzleSetFinished() {}
void GlobalManager::diamondEarnAction(int) {}
void GlobalManager::rateUsPopup() {}
void GlobalManager::resetTimer() {}
void GlobalManager::timer() {}
void GlobalManager::startTimer() {}
void GlobalManager::showAskFriendInfoBox() {}
void GlobalManager::shuffle() {}

}  // namespace qm
