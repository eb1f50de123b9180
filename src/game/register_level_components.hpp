#pragma once

namespace qm {

// Registers the question presenter with the component registry.
void registerLevelComponents();

}  // namespace qm
