#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// Hints paid in diamonds. Arrives with the play screen; until then a new question resets
// nothing.
class IpucuManager : public Component {
public:
    const char* typeName() const override { return "IpucuManager"; }
    void initIpucu() {}
};

}  // namespace qm
