/*
 * Turns the stored language code and the active scene's name into a Lang, and a Lang into the
 * codes and suffixes used in keys and file names. The overloads that take an Engine only fetch the
 * current values and pass them to the plain string versions, which hold the rules.
 */
#include "lang/language_rules.hpp"

#include "engine/engine.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene_manager.hpp"

namespace qm::language_rules {

std::string storedCode(Engine& engine) {
    // Without stores the preferences are not touched, and the empty code falls through to the
    // defaults below.
    if (!engine.hasStores()) return {};
    return engine.prefs().getString(kStoredCodeKey, "");
}

std::string sceneName(Engine& engine) {
    return engine.scenes().activeName();
}

Lang contentLanguage(std::string_view stored, std::string_view scene) {
    if (stored == "EN") return Lang::EN;
    if (stored == "ES") return Lang::ES;
    if (stored == "DE") return Lang::DE;
    // The place of this test matters: in "MainDU" a stored "EN" stays English, but "RU" becomes
    // Dutch.
    if (scene == "MainDU") return Lang::DU;
    if (stored == "RU") return Lang::RU;
    return Lang::TR;
}

Lang contentLanguage(Engine& engine) {
    return contentLanguage(storedCode(engine), sceneName(engine));
}

Lang storedCodeLanguage(std::string_view stored) {
    if (stored == "EN") return Lang::EN;
    if (stored == "ES") return Lang::ES;
    if (stored == "DE") return Lang::DE;
    if (stored == "DU") return Lang::DU;
    if (stored == "RU") return Lang::RU;
    return Lang::TR;
}

Lang storedCodeLanguage(Engine& engine) {
    return storedCodeLanguage(storedCode(engine));
}

std::string mainSceneFor(std::string_view stored) {
    return stored == "DU" ? "MainDU" : "Main";
}

std::string scenePrefix(std::string_view scene) {
    std::string s(scene);
    // Each search restarts at the front, so "MainDU" gives "DU" and "MaMainin" gives "". The
    // string shrinks each time, so the loop ends.
    for (size_t at = s.find("Main"); at != std::string::npos; at = s.find("Main")) s.erase(at, 4);
    size_t a = s.find_first_not_of(" \t");
    // A blank rest must return here, since substr would throw on npos.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string scenePrefix(Engine& engine) {
    return scenePrefix(sceneName(engine));
}

const char* code(Lang lang) {
    switch (lang) {
        case Lang::TR:
            return "TR";
        case Lang::EN:
            return "EN";
        case Lang::ES:
            return "ES";
        case Lang::DE:
            return "DE";
        case Lang::RU:
            return "RU";
        case Lang::DU:
            return "DU";
    }
    return "TR";
}

std::string keySuffix(Lang lang) {
    return lang == Lang::TR ? std::string() : std::string(code(lang));
}

std::string serverSuffix(Lang lang) {
    switch (lang) {
        case Lang::TR:
            return "";
        case Lang::EN:
            return "En";
        case Lang::ES:
            return "Es";
        case Lang::DE:
            return "De";
        case Lang::RU:
            return "Ru";
        case Lang::DU:
            return "Du";
    }
    return "";
}

}  // namespace qm::language_rules
