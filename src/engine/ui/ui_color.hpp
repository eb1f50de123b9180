#pragma once
#include "engine/core/math.hpp"
#include "engine/scene/scene_object.hpp"

namespace qm {

inline Color multiplyColor(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A widget's own colour as it reaches the screen: times the object's colour and its alpha
// down the tree.
inline Color finalColor(const SceneObject& o, Color own) {
    Color c = multiplyColor(own, o.color());
    c.a *= o.worldAlpha();
    return c;
}

}  // namespace qm
