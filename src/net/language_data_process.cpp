/*
 * Translates between the level progress kept in PermData and the five text slots of the player
 * record. The two fill methods differ in the Turkish slot alone plus the language code, and share
 * fillStoredSlots for the other four. processLoadData goes the other way: it splits the slots,
 * writes them back per language and then settles the claimed gift key, which travels as the fourth
 * piece of the Turkish slot.
 */
#include "net/language_data_process.hpp"

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/prefs/prefs.hpp"
#include "lang/language_rules.hpp"
#include "persistence/perm_data.hpp"

namespace qm {

namespace {

constexpr const char* kClaimedGiftKey = "claimedGiftKey";

// The Turkish slot is left to the callers, since they build it from different sources.
void fillStoredSlots(PermData& perm, ZorvellaPlayer& player) {
    player.s2data = perm.getLevelDataEn();
    player.s3data = perm.getLevelDataEs();
    player.s4data = perm.getLevelDataDe();
    player.s5data = perm.getLevelDataRu();
}

}  // namespace

ZorvellaPlayer& LanguageDataProcess::fillPlayerWithLangData(PermData& perm,
                                                            ZorvellaPlayer& player) {
    Prefs& p = perm.engine().prefs();
    // The word "null" stands for a missing key, or one not stored as a string; processLoadData
    // turns it back into no key.
    const std::string key =
        p.typeOf(kClaimedGiftKey) == Prefs::Type::String ? p.getString(kClaimedGiftKey) : "null";
    // Level 3, question number 12, index 4 and no key give "3@12@4@null".
    player.s1data = std::to_string(perm.currentLevelNo) + "@" +
                    std::to_string(perm.currentQuestionNo) + "@" +
                    std::to_string(perm.currentQuestionIndex) + "@" + key;
    fillStoredSlots(perm, player);
    player.language = p.getString(language_rules::kStoredCodeKey);
    return player;
}

ZorvellaPlayer& LanguageDataProcess::fillPlayerWithLangDataShort(PermData& perm,
                                                                 ZorvellaPlayer& player) {
    player.s1data = perm.getLevelDataTr();
    fillStoredSlots(perm, player);
    return player;
}

void LanguageDataProcess::processLoadData(
    PermData& perm, const RemoteData& record,
    std::optional<std::chrono::system_clock::time_point> serverTime) {
    const ZorvellaPlayer& b = record.bPlayer;
    const std::pair<const std::string*, Lang> slots[] = {{&b.s1data, Lang::TR},
                                                         {&b.s2data, Lang::EN},
                                                         {&b.s3data, Lang::ES},
                                                         {&b.s4data, Lang::DE},
                                                         {&b.s5data, Lang::RU}};
    std::vector<std::string> turkish;
    for (const auto& [text, lang] : slots) {
        std::vector<std::string> parts =
            text->empty() ? std::vector<std::string>{} : PermData::splitProgress(*text);
        // Kept beyond the loop because the gift key is read from it below.
        if (lang == Lang::TR) turkish = parts;
        if (!perm.saveLevelData(lang, parts)) perm.saveLevelData(lang, {"1", "0", "0"});
    }
    Prefs& p = perm.engine().prefs();
    // The key is changed both in memory and in the preferences, so the two agree.
    if (turkish.size() >= 4) {
        if (turkish[3] == "null") {
            perm.claimedGiftKey.reset();
            p.deleteKey(kClaimedGiftKey);
        } else {
            perm.claimedGiftKey = turkish[3];
            p.setString(kClaimedGiftKey, turkish[3]);
        }
    } else if (serverTime) {
        // Rounding down to days drops the time of day: 18:20 counts as that day.
        perm.saveClaimedGiftKey(
            std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(*serverTime)));
    }
}

}  // namespace qm
