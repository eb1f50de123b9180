#pragma once

namespace qm {

// Makes every component type usable in scene files: the engine's widgets and the game's
// managers. Safe to call more than once.
void registerAllComponents();

}  // namespace qm
