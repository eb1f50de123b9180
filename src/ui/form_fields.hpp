#pragma once
// Small helpers the game's form panels share (the save/load panel, the contact form): finding a
// panel's parts by path, showing or hiding them, and reading what the player typed.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/input_field.hpp"

namespace qm::form {

// The text without the blanks around it.
inline std::string trimmed(const std::string& s) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto b = std::find_if_not(s.begin(), s.end(), blank);
    auto e = std::find_if_not(s.rbegin(), s.rend(), blank).base();
    return b < e ? std::string(b, e) : std::string();
}

inline SceneObject* child(SceneObject* o, const char* path) {
    return o ? o->findPath(path) : nullptr;
}

inline void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

inline InputField* input(SceneObject* area, const char* path) {
    SceneObject* o = child(area, path);
    return o ? o->getComponent<InputField>() : nullptr;
}

}  // namespace qm::form
