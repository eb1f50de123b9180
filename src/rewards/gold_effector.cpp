/*
 * Plays one burst of flying pieces per activation. awake sorts the children into a centre and
 * scatter points, onEnable launches one piece per point, and each piece runs its own chain of
 * tweens that ends in its removal. pieces_ lists what the burst has created and not yet removed,
 * so switching the object off, by the timer or from outside, can clear the rest.
 */
#include "rewards/gold_effector.hpp"

#include <algorithm>
#include <random>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/global_manager.hpp"

namespace qm {

namespace {

// Where an object's middle stands on screen (its pivot may sit at a corner).
Vec2 screenMiddle(const SceneObject& o) {
    const Rect r = o.localRect();
    return o.worldMatrix().apply((r.min + r.max) * 0.5f);
}

}  // namespace

void GoldEffector::readFields(FieldReader& f) {
    f.ref("flyArea", flyArea, true);
    f.ref("otherFlyArea", otherFlyArea, true);
    f.ref("coinTemplate", coinTemplate, true);
    f.ref("pointTemplate", pointTemplate, true);
    f.ref("flagEffect", flagEffect, true);
    f.field("point", point);
}

void GoldEffector::awake() {
    golds.clear();
    centerpoint = nullptr;
    // Pieces are later created under this same object, so the children must be sorted before the
    // first burst, or pieces would be taken for scatter points.
    for (const auto& child : object().children()) {
        if (!centerpoint)
            centerpoint = child.get();
        else
            golds.push_back(child.get());
    }
}

SceneObject* GoldEffector::destination() const {
    if (flyArea && flyArea->activeInHierarchy()) return flyArea;
    if (otherFlyArea && otherFlyArea->activeInHierarchy()) return otherFlyArea;
    // With neither counter on screen the coins still head for flyArea, or for otherFlyArea if that
    // is the one set; the result is null only when both are missing.
    return flyArea ? flyArea : otherFlyArea;
}

void GoldEffector::onEnable() {
    dropPieces();
    for (SceneObject* gold : golds)
        if (gold) launch(*gold);
    offTask_.stop();
    offTask_ = engine().scheduler().after(
        kLifetime, [this] { object().setActive(false); }, this);
}

void GoldEffector::onDisable() {
    // However it was switched off, it stays off and the next activation starts afresh.
    offTask_.stop();
    dropPieces();
}

void GoldEffector::dropPieces() {
    for (SceneObject* p : pieces_)
        if (p && !p->isDestroyed()) p->destroy();
    pieces_.clear();
}

void GoldEffector::launch(SceneObject& gold) {
    SceneObject* shape = point ? pointTemplate : coinTemplate;
    if (!shape || !centerpoint) return;
    SceneObject* coin = scene().instantiate(*shape, &object());
    if (!coin) return;
    // Listed before any tween starts, so dropPieces can remove the coin at any stage.
    pieces_.push_back(coin);
    coin->setActive(true);
    const float size = point ? 1.2f : 1.f;
    // The centre, the scatter points and the coin share one parent, so their local positions can
    // be used for each other.
    coin->setPosition(centerpoint->position());
    coin->setScale(size);
    TweenManager& tw = engine().tweens();
    auto out = tw.move(*coin, gold.position(), 0.3);
    out->onComplete([this, coin, size] {
        std::uniform_int_distribution<int> pick(1, 4);
        const int r = pick(engine().random());
        TweenManager& t = engine().tweens();
        auto own = t.sequence();
        // Scaling to the size it already has is a pause of 0.1 to 0.4 s, which keeps the coins
        // from arriving together. The slowest takes 0.3 + 0.4 + 0.3 + 0.3 = 1.3 s, inside the 1.5
        // s of kLifetime.
        own->append(t.scale(*coin, size, r * 0.1));
        // With no destination the coin skips the flight and shrinks where it is.
        if (SceneObject* to = destination())
            own->append(t.moveWorld(*coin, screenMiddle(*to), 0.3));
        own->appendCallback([this, coin] { arrive(*coin); });
        own->append(t.scale(*coin, 0.f, 0.3));
        own->insert(0.4, t.scale(*coin, 0.7f, 0.2));
        own->appendCallback([this, coin] {
            // Taken off the list before it is destroyed, so dropPieces does not meet it again.
            auto it = std::find(pieces_.begin(), pieces_.end(), coin);
            if (it != pieces_.end()) pieces_.erase(it);
            if (!coin->isDestroyed()) coin->destroy();
        });
        own->linkTo(*coin);
    });
}

void GoldEffector::arrive(SceneObject& coin) {
    (void)coin;
    // Looked up afresh, since the counter on screen may have changed during the flight.
    SceneObject* to = destination();
    if (flagEffect && to) {
        if (SceneObject* flag = scene().instantiate(*flagEffect, &object())) {
            // The sparkle fades out but stays listed until dropPieces, so piecesInFlight still
            // counts it.
            pieces_.push_back(flag);
            flag->setActive(true);
            flag->setWorldPosition(screenMiddle(*to));
            flag->setScale(Vec2{0.5f, 0.5f});
            // The sparkle sits behind the coins still coming in.
            flag->setSiblingIndex(0);
            engine().tweens().fade(*flag, 0.f, 0.4);
        }
    }
    if (GlobalManager::instance) GlobalManager::instance->playCoinSound();
}

}  // namespace qm
