#include "ui/open_anim.hpp"

#include "engine/engine.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"

namespace qm {

void OpenAnim::readFields(FieldReader& f) {
    f.field("scalex", scalex);
    f.field("scaley", scaley);
    f.field("scalez", scalez);
}

void OpenAnim::onEnable() {
    SceneObject& o = object();
    TweenManager& tweens = engine().tweens();
    // A panel shown again while it still pops starts over from nothing.
    tweens.killTarget(&o);
    o.setScale(Vec2{0.f, 0.f});
    double step = stepSeconds();
    auto s = tweens.sequence();
    s->linkTo(o);
    s->append(tweens.scale(o, Vec2{scalex + 0.1f, scaley + 0.1f}, step))
        .append(tweens.scale(o, Vec2{scalex, scaley}, step));
}

void OpenAnim::onDisable() {
    // Hidden halfway: the next showing must not inherit a half-grown scale.
    engine().tweens().killTarget(&object());
    object().setScale(Vec2{scalex, scaley});
}

}  // namespace qm
