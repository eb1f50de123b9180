#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/pointer_handler.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/handler_registry.hpp"

namespace qm {

class SceneObject;

// A value between minValue and maxValue shown as a fill. With a `fillRect` object the slider
// stretches that object's anchors to the value; without one it draws a track and a fill
// itself. When interactable, pressing and dragging set the value.
//
// Scene fields: minValue, maxValue, value, wholeNumbers, direction ("leftToRight"|
// "rightToLeft"|"bottomToTop"|"topToBottom"), interactable, fillRect, handleRect,
// backgroundColor, fillColor, onValueChanged.
class Slider : public Component, public PointerHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    using Listener = std::function<void(float)>;

    const char* typeName() const override { return "Slider"; }
    void readFields(FieldReader& r) override;
    void awake() override { updateVisuals(); }
    bool isDrawable() const override { return fillRect_ == nullptr; }
    void draw(RenderContext& ctx) override;
    bool wantsPointer() const override { return interactable_; }

    void onPointerDown(const PointerEvent& e) override;
    bool acceptsDrag() const override { return interactable_; }
    float dragThreshold() const override { return 0.f; }
    void onDrag(const PointerEvent& e) override;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners hear of a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    Direction direction() const { return direction_; }
    void setDirection(Direction d);
    SceneObject* fillRect() const { return fillRect_; }
    void setFillRect(SceneObject* o);

    int addListener(Listener fn);
    void removeListener(int id);

    HandlerBinding onValueChanged;
    Color backgroundColor = Color::rgb(60, 60, 60);
    Color fillColor = Color::rgb(120, 200, 80);

  private:
    float clampValue(float v) const;
    void setFromScreen(Vec2 screen);
    void updateVisuals();

    float min_ = 0.f;
    float max_ = 1.f;
    float value_ = 0.f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Direction direction_ = Direction::LeftToRight;
    SceneObject* fillRect_ = nullptr;
    SceneObject* handleRect_ = nullptr;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace qm
