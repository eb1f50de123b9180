#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Pops its object in each time it is shown: from nothing to a little over its resting scale,
// then back to the resting scale, each step `stepSeconds()` long.
class OpenAnim : public Component {
  public:
    const char* typeName() const override { return "OpenAnim"; }
    void readFields(FieldReader& f) override;
    void onEnable() override;
    void onDisable() override;

    // The resting scale (z is kept for the scene; the screen is flat).
    float scalex = 1.f;
    float scaley = 1.f;
    float scalez = 1.f;

  protected:
    virtual double stepSeconds() const { return 0.3; }
};

}  // namespace qm
