#pragma once
#include "engine/core/math.hpp"
#include "engine/input/raycast_filter.hpp"
#include "engine/scene/component.hpp"

namespace qm {

// Settings for a whole screen or panel: its alpha (the object's, which multiplies down the
// tree), whether the pointer may act in it, and whether it catches the pointer at all.
//
// Scene fields: alpha, interactable, blocksRaycasts.
class ScreenGroup : public Component, public RaycastFilter {
  public:
    const char* typeName() const override { return "ScreenGroup"; }
    void readFields(FieldReader& r) override;
    void awake() override;

    bool subtreeReceivesRaycasts() const override { return blocksRaycasts_; }
    bool subtreeInteractable() const override { return interactable_; }

    float alpha() const;
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    void show();
    void hide();
    bool isShown() const;

  private:
    bool hasAlpha_ = false;
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace qm
