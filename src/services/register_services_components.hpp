#pragma once

namespace qm {

// Makes FBaseManager, UMPManager and EventController known to scene files. Safe to call more
// than once.
void registerServicesComponents();

}  // namespace qm
