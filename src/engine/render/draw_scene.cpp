#include "engine/render/draw_scene.hpp"

#include <algorithm>

#include "engine/render/child_clipper.hpp"
#include "engine/render/render_context.hpp"
#include "engine/scene/scene.hpp"

namespace qm {

namespace {

void drawRecursive(SceneObject& o, RenderContext& ctx, float parentAlpha) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    float alpha = parentAlpha * o.alpha();
    if (alpha <= 0.f) return;
    bool clip = false;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (c->isDrawable()) c->draw(ctx);
        if (auto* cl = dynamic_cast<const ChildClipper*>(c.get()); cl && cl->clipsChildren())
            clip = true;
    }
    if (o.children().empty()) return;
    if (clip) ctx.pushClip(screenBounds(o));
    // By index: a draw call must not change the tree, but be safe if one appends.
    for (size_t i = 0; i < o.children().size(); ++i) drawRecursive(*o.children()[i], ctx, alpha);
    if (clip) ctx.popClip();
}

}  // namespace

Rect screenBounds(const SceneObject& object) {
    Affine m = object.worldMatrix();
    Rect r = object.localRect();
    Vec2 pts[4] = {m.apply(r.min), m.apply({r.max.x, r.min.y}), m.apply(r.max),
                   m.apply({r.min.x, r.max.y})};
    Rect out{pts[0], pts[0]};
    for (auto& p : pts) {
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

void drawTree(SceneObject& root, RenderContext& ctx) {
    drawRecursive(root, ctx, 1.f);
}

void drawScene(Scene& scene, RenderContext& ctx) {
    drawTree(scene.root(), ctx);
}

}  // namespace qm
