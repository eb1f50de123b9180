#pragma once
#include <chrono>
#include <optional>

#include "net/records/remote_data.hpp"
#include "net/records/zorvella_player.hpp"

namespace qm {

class PermData;

// Packs the per-language progress into the player record and back. Turkish, English,
// Spanish, German and Russian travel in s1data..s5data as "house@questionNo@index@giftKey";
// Dutch has no slot and stays on the device.
class LanguageDataProcess {
  public:
    // Registration: s1data from the position in memory and "claimedGiftKey", the others from
    // their stored positions, and the stored language code.
    static ZorvellaPlayer& fillPlayerWithLangData(PermData& perm, ZorvellaPlayer& player);
    // Progress update: every slot from the stored positions.
    static ZorvellaPlayer& fillPlayerWithLangDataShort(PermData& perm, ZorvellaPlayer& player);
    // Writes the five slots of a login answer into the stored positions; a missing or short
    // slot puts that language back to its start. A Turkish fourth piece is the claimed-gift
    // key; without one, a known server time gives a fresh key.
    static void processLoadData(PermData& perm, const RemoteData& record,
                                std::optional<std::chrono::system_clock::time_point> serverTime);
};

}  // namespace qm
