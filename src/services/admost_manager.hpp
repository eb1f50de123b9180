#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Ad mediation: banner, interstitials, rewarded videos.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class AdmostManager : public Component {
  public:
    const char* typeName() const override { return "AdmostManager"; }
    void init() {}
    void showBanner() {}
    void hideBanner() {}
};

}  // namespace qm
