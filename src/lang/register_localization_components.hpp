#pragma once

namespace qm {

// Makes LocalizationManager known to scene files. Safe to call more than once.
void registerLocalizationComponents();

}  // namespace qm
