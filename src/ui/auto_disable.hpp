#pragma once
#include "engine/scene/component.hpp"
#include "engine/time/task_handle.hpp"

namespace qm {

// Hides its object a while after each showing (a toast, a short hint).
class AutoDisable : public Component {
  public:
    const char* typeName() const override { return "AutoDisable"; }
    void readFields(FieldReader& f) override;
    void onEnable() override;
    void onDisable() override;

    float disableAfterSeconds = 2.f;

  private:
    TaskHandle timer_;
};

}  // namespace qm
