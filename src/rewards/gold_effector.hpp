#pragma once
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/time/scheduler.hpp"

namespace qm {

class SceneObject;

// The flying-coin effect of a reward: each time its object is switched on, one coin per scatter
// point leaves the centre, spreads out and flies to the diamond counter, where a sparkle shows
// and the coin sound plays. 1.5 s later the object switches itself off, ready for the next
// reward. Rewards only ever switch the object on.
//
// The object's first child is the centre; every later child is a scatter point.
class GoldEffector : public Component {
  public:
    static constexpr double kLifetime = 1.5;

    const char* typeName() const override { return "GoldEffector"; }
    void readFields(FieldReader& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    std::vector<SceneObject*> golds;
    SceneObject* centerpoint = nullptr;
    // Where the coins fly: the counter on screen. The other one stands in while the first is
    // not shown (the play screen's counter and the menu's).
    SceneObject* flyArea = nullptr;
    SceneObject* otherFlyArea = nullptr;
    SceneObject* coinTemplate = nullptr;
    SceneObject* pointTemplate = nullptr;
    SceneObject* flagEffect = nullptr;
    // Points instead of coins, a little larger.
    bool point = false;

    // Coins and sparkles of the current burst that are still on screen.
    size_t piecesInFlight() const { return pieces_.size(); }

  private:
    void launch(SceneObject& gold);
    void arrive(SceneObject& coin);
    SceneObject* destination() const;
    void dropPieces();

    std::vector<SceneObject*> pieces_;
    TaskHandle offTask_;
};

}  // namespace qm
