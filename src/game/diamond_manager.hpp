#pragma once
#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// The diamond balance on screen: the play screen's and the main menu's counters. Every change
// of the balance goes through increaseDiamond or decreaseDiamond.
class DiamondManager : public Component {
public:
    const char* typeName() const override { return "DiamondManager"; }
    void readFields(FieldReader& f) override;

    void initDiamonds();
    void increaseDiamond(int amount);
    void decreaseDiamond(int amount);

    SceneObject* gameDiamondBar = nullptr;
    SceneObject* mainDiamondBar = nullptr;

private:
    void showBalance();
};

}  // namespace qm
