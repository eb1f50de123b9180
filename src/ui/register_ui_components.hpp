#pragma once

namespace qm {

// The small behaviours scene objects carry: pop-ins, self-hiding, tap areas, the menu refresh.
void registerUiComponents();

}  // namespace qm
