#pragma once
#include <vector>

#include "engine/scene/component.hpp"

namespace qm {

class SceneObject;

// Pops a list of objects in one after another each time its object is shown: item i grows from
// nothing to full size over `delay` seconds, starting at delay/2 + i * delay/2.
class ItemAnimator : public Component {
  public:
    const char* typeName() const override { return "ItemAnimator"; }
    void readFields(FieldReader& f) override;
    void onEnable() override;
    void onDisable() override;

    std::vector<SceneObject*> items;
    float delay = 0.3f;
};

}  // namespace qm
