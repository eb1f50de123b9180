#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "lang/lang.hpp"

namespace qm {

class Engine;

// How the stored language code, the active scene and the keys and files of each language
// relate. Everything here is read afresh each time: nothing caches the language across scenes.
namespace language_rules {

inline constexpr const char* kStoredCodeKey = "gamelang";

// The code stored under "gamelang", or empty when none is stored yet.
std::string storedCode(Engine& engine);
// The active scene's name.
std::string sceneName(Engine& engine);

// Content, positions, versions and the second group of texts: "EN", "ES", "DE" as stored;
// else Dutch in the scene "MainDU"; else "RU"; else Turkish.
Lang contentLanguage(std::string_view storedCode, std::string_view sceneName);
Lang contentLanguage(Engine& engine);
// The first group of texts: the stored code as it is, anything unknown Turkish.
Lang storedCodeLanguage(std::string_view storedCode);
Lang storedCodeLanguage(Engine& engine);

// The main scene that plays a stored code: "MainDU" for "DU", "Main" for every other value.
std::string mainSceneFor(std::string_view storedCode);

// The scene's name without "Main", trimmed: "" in "Main", "DU" in "MainDU".
std::string scenePrefix(std::string_view sceneName);
std::string scenePrefix(Engine& engine);

// "TR", "EN", ...
const char* code(Lang lang);
// The column of a language in the game's text tables: TR, EN, ES, DE, RU, DU.
inline size_t column(Lang lang) {
    return static_cast<size_t>(lang);
}
// The code used in per-language keys and file names: empty for Turkish.
std::string keySuffix(Lang lang);
// The suffix of the content server's file names: "" for Turkish, "En", "Es", "De", "Ru", "Du".
std::string serverSuffix(Lang lang);

}  // namespace language_rules
}  // namespace qm
