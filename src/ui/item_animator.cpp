/*
 * Scales the listed objects up from zero, one after another, on enable and sets them to full size
 * on disable.
 */
#include "ui/item_animator.hpp"

#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"

namespace qm {

void ItemAnimator::readFields(FieldReader& f) {
    f.refList("items", items);
    f.field("delay", delay);
}

void ItemAnimator::onEnable() {
    TweenManager& tweens = engine().tweens();
    double step = delay > 0.f ? delay : 0.0;
    for (size_t i = 0; i < items.size(); ++i) {
        SceneObject* item = items[i];
        if (!item || item->isDestroyed()) continue;
        tweens.killTarget(item);
        item->setScale(Vec2{0.f, 0.f});
        auto s = tweens.sequence();
        s->linkTo(*item);
        // With delay 0.4, items 0, 1 and 2 start at 0.2, 0.4 and 0.6 seconds, so each begins when
        // the one before is halfway.
        s->insert(step * 0.5 + step * 0.5 * static_cast<double>(i),
                  tweens.scale(*item, Vec2{1.f, 1.f}, step));
    }
}

void ItemAnimator::onDisable() {
    for (SceneObject* item : items) {
        if (!item || item->isDestroyed()) continue;
        engine().tweens().killTarget(item);
        // An item hidden while still growing would otherwise keep its partial scale.
        item->setScale(Vec2{1.f, 1.f});
    }
}

}  // namespace qm
