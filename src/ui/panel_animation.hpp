#pragma once
#include "ui/open_anim.hpp"

namespace qm {

// The pop-in of OpenAnim with a step length the scene chooses.
class PanelAnimation : public OpenAnim {
  public:
    const char* typeName() const override { return "PanelAnimation"; }
    void readFields(FieldReader& f) override;

    float speed = 0.3f;

  protected:
    double stepSeconds() const override { return speed > 0.f ? speed : 0.0; }
};

}  // namespace qm
