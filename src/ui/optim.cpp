/*
 * Hands the engine a fixed target frame rate as the component awakes.
 */
#include "ui/optim.hpp"

#include "engine/engine.hpp"

namespace qm {

void Optim::awake() {
    engine().setTargetFrameRate(kTargetFrameRate);
}

}  // namespace qm
