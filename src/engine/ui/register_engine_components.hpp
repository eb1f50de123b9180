#pragma once

namespace qm {

// Makes the engine's widgets known to scene files (Label, Image, Slider, Button, InputField,
// ScrollView, LayoutGroup, LineDrawer, ScreenGroup). Called once at start-up; calling it
// again is harmless.
void registerEngineComponents();

}  // namespace qm
