#pragma once

namespace qm {

// Registers PermData, DataRemover and QuestionBase with the global component registry.
void registerPersistenceComponents();

}  // namespace qm
