#pragma once
#include "engine/scene/component.hpp"

namespace qm {

// The game server's start call and content download.
// Not built yet: the operations the controller calls exist and do nothing, so the start-up
// and play flows run end to end until this feature arrives.
class NetworkManager : public Component {
  public:
    const char* typeName() const override { return "NetworkManager"; }
    void startUp() {}
};

}  // namespace qm
