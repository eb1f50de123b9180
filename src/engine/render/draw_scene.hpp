#pragma once
#include "engine/core/math.hpp"

namespace qm {

class RenderContext;
class Scene;
class SceneObject;

// Draws the tree in order: parent before children, children in order. Inactive objects and
// objects whose alpha comes to 0 are skipped with their subtrees; drawable components draw
// in the order they were added. Clipping components restrict their children to their rect.
void drawScene(Scene& scene, RenderContext& ctx);
void drawTree(SceneObject& root, RenderContext& ctx);

// Axis-aligned screen bounds of an object's rectangle.
Rect screenBounds(const SceneObject& object);

}  // namespace qm
