/*
 * Wipes Prefs and the secure store, whether started by enabling the component or by the static
 * call.
 */
#include "persistence/data_remover.hpp"

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/secure/secure_store.hpp"

namespace qm {

void DataRemover::onEnable() {
    eraseAll(engine());
}

void DataRemover::eraseAll(Engine& engine) {
    if (!engine.hasStores()) return;
    if (!engine.prefs().deleteAll()) Log::error("could not erase the stored game data");
    // Runs even when erasing Prefs failed, so one failure does not spare the credentials.
    if (!engine.secure().deleteAll()) Log::error("could not erase the secure store");
    Log::debug("DATA REMOVED!");
}

}  // namespace qm
