/*
 * Tweens one property of a scene object, or a plain number handed to a setter. begin() reads the
 * object's current value as the start, and applyLoop() blends from there to the target and writes
 * the result. Single numbers such as rotation and alpha travel in the x part of a Vec2, so one
 * interpolation serves them all.
 */
#include "engine/tween/property_tween.hpp"

#include "engine/scene/scene_object.hpp"

namespace qm {

PropertyTween::PropertyTween(SceneObject& object, Property property, Vec2 to, double duration)
    : Tween(duration), object_(&object), property_(property), to_(to) {
    setObject(object);
    // Value needs a setter, which this constructor does not take, so it falls back to Position.
    if (property_ == Property::Value) property_ = Property::Position;
}

// The target is read in begin(), not here, so moves the destination makes before then still count.
// The life token tells whether the pointer may still be used.
PropertyTween::PropertyTween(SceneObject& object, const SceneObject& destination, double duration)
    : Tween(duration),
      object_(&object),
      property_(Property::WorldPosition),
      destination_(&destination),
      destinationLife_(destination.lifeToken()) {
    setObject(object);
}

PropertyTween::PropertyTween(float from, float to, double duration,
                             std::function<void(float)> setter)
    : Tween(duration),
      property_(Property::Value),
      from_(from, 0.f),
      to_(to, 0.f),
      setter_(std::move(setter)) {}

void PropertyTween::begin() {
    switch (property_) {
        case Property::Position:
            from_ = object_->position();
            break;
        case Property::WorldPosition:
            from_ = object_->worldPosition();
            if (destination_) {
                // A destination gone before the move starts leaves the object where it is.
                to_ = destinationLife_->alive ? destination_->worldPosition() : from_;
                // Forgotten after one reading, so a further begin() keeps the same target.
                destination_ = nullptr;
                destinationLife_.reset();
            }
            break;
        case Property::Scale:
            from_ = object_->scale();
            break;
        case Property::Rotation:
            from_ = {object_->rotation(), 0.f};
            break;
        case Property::Alpha:
            from_ = {object_->alpha(), 0.f};
            break;
        case Property::Value:
            break;
    }
}

void PropertyTween::applyLoop(double /*from*/, double to) {
    // The value comes from absolute progress, not from increments, so the interval's start is not
    // needed.
    float t = progress(to);
    Vec2 v = lerp(from_, to_, t);
    switch (property_) {
        case Property::Position:
            object_->setPosition(v);
            break;
        case Property::WorldPosition:
            object_->setWorldPosition(v);
            break;
        case Property::Scale:
            object_->setScale(v);
            break;
        case Property::Rotation:
            object_->setRotation(v.x);
            break;
        case Property::Alpha:
            object_->setAlpha(v.x);
            break;
        case Property::Value:
            if (setter_) setter_(v.x);
            break;
    }
}

void PropertyTween::release() {
    Tween::release();
    // Frees whatever the setter captured; applyLoop() checks for an empty one.
    setter_ = nullptr;
}

}  // namespace qm
