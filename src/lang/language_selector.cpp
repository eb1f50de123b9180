/*
 * Settles the game's language at start-up and then loads the matching main scene. The start method
 * tries the stored code, the device language and the trace of an earlier session in that order,
 * and shows the selection area only when all three fail. Each path ends in handOver, which reads
 * the code back from the preferences, so the code has to be stored first.
 */
#include "lang/language_selector.hpp"

#include "engine/device/device.hpp"
#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/handler_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_object.hpp"
#include "lang/language_rules.hpp"
#include "lang/load_manager.hpp"

namespace qm {

void LanguageSelector::readFields(FieldReader& f) {
    f.ref("loader", loader);
    f.ref("langSelectArea", langSelectArea);
}

void LanguageSelector::registerHandlers(HandlerRegistry& h) {
    h.add(*this, "trClickEvent", [this] { trClickEvent(); });
    h.add(*this, "enClickEvent", [this] { enClickEvent(); });
    h.add(*this, "esClickEvent", [this] { esClickEvent(); });
    h.add(*this, "deClickEvent", [this] { deClickEvent(); });
    h.add(*this, "duClickEvent", [this] { duClickEvent(); });
    h.add(*this, "ruClickEvent", [this] { ruClickEvent(); });
}

std::string LanguageSelector::codeForDeviceLanguage(const std::string& device) {
    // "en-US" is cut to "en"; without a separator the whole string is kept.
    std::string lang = device.substr(0, device.find_first_of("_-.@"));
    for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Tested in this order, as the platform names languages.
    if (lang == "tr") return "TR";
    if (lang == "de") return "DE";
    if (lang == "en") return "EN";
    if (lang == "es") return "ES";
    if (lang == "ru") return "RU";
    return {};
}

int LanguageSelector::mainSceneIndex(const std::vector<std::string>& sceneList,
                                     const std::string& storedCode) {
    // One game serves all six languages when both main scenes are listed; a build that lists
    // only one of them (an edition forced on the command line) plays everything there.
    std::string wanted = language_rules::mainSceneFor(storedCode);
    // Index 0 is never matched. With "Main" at 1 and "MainDU" at 2, "DU" gives 2; an unlisted
    // scene gives 1.
    for (size_t i = 1; i < sceneList.size(); ++i)
        if (sceneList[i] == wanted) return static_cast<int>(i);
    return 1;
}

void LanguageSelector::handOver() {
    if (langSelectArea) langSelectArea->setActive(false);
    if (loader) loader->setActive(true);
    // Without a LoadManager on this object no scene is loaded.
    if (lm)
        lm->LoadLevel(mainSceneIndex(engine().scenes().sceneList(),
                                     engine().prefs().getString(language_rules::kStoredCodeKey)));
}

void LanguageSelector::start() {
    // Must come before any handOver call, which relies on this pointer.
    lm = object().getComponent<LoadManager>();
    if (loader) loader->setActive(false);
    Prefs& prefs = engine().prefs();
    if (prefs.hasKey(language_rules::kStoredCodeKey)) {
        // A stored code is taken as it is.
        language = prefs.getString(language_rules::kStoredCodeKey);
        handOver();
        return;
    }
    std::string code = codeForDeviceLanguage(Device::systemLanguage());
    if (!code.empty()) {
        prefs.setString(language_rules::kStoredCodeKey, code);
        Log::debug("language from the device: " + code);
        handOver();
        return;
    }
    if (prefs.hasKey("sessionStart")) {
        // A player who has started the game before is not asked again.
        prefs.setString(language_rules::kStoredCodeKey, "TR");
        handOver();
        return;
    }
    if (langSelectArea) langSelectArea->setActive(true);
}

void LanguageSelector::choose(const std::string& code) {
    if (langSelectArea) langSelectArea->setActive(false);
    if (loader) loader->setActive(true);
    // Stored before handOver, which would otherwise pick the scene from the old value.
    engine().prefs().setString(language_rules::kStoredCodeKey, code);
    handOver();
}

}  // namespace qm
