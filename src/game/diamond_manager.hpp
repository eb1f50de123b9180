#pragma once
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// The diamond balance on screen: the play screen's and the main menu's counters. Every change
// of the balance goes through increaseDiamond or decreaseDiamond, which store it at once.
class DiamondManager : public Component {
  public:
    const char* typeName() const override { return "DiamondManager"; }
    void readFields(FieldReader& f) override;

    // Both counters show the balance.
    void initDiamonds();
    // Balance + amount, stored; the play screen's counter pulses.
    void increaseDiamond(int amount);
    // Balance - amount, stored. A charge above the balance is refused (logged): the balance
    // never goes below zero.
    void decreaseDiamond(int amount);

    SceneObject* gameDiamondBar = nullptr;
    SceneObject* mainDiamondBar = nullptr;

  private:
    void showBalance();
};

}  // namespace qm
