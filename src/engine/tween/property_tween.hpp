#pragma once
#include <functional>
#include <memory>

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qm {

class SceneObject;
struct LifeToken;

// A tween of one property of a scene object, or of a plain value through a setter.
// "To" tweens read their start value when they start.
class PropertyTween : public Tween {
  public:
    enum class Property { Position, WorldPosition, Scale, Rotation, Alpha, Value };

    // A "to" tween of an object's property (Value is not allowed here).
    PropertyTween(SceneObject& object, Property property, Vec2 to, double duration);
    // Moves the object to wherever `destination` stands on screen when the tween starts.
    PropertyTween(SceneObject& object, const SceneObject& destination, double duration);
    // A value from `from` to `to`, handed to the setter each step.
    PropertyTween(float from, float to, double duration, std::function<void(float)> setter);

    Property property() const { return property_; }
    Vec2 startValue() const { return from_; }
    Vec2 endValue() const { return to_; }

  protected:
    void begin() override;
    void applyLoop(double from, double to) override;
    void release() override;

  private:
    SceneObject* object_ = nullptr;
    Property property_;
    Vec2 from_;
    Vec2 to_;
    const SceneObject* destination_ = nullptr;
    std::shared_ptr<LifeToken> destinationLife_;
    std::function<void(float)> setter_;
};

}  // namespace qm
