#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/pointer_handler.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/handler_registry.hpp"

namespace qm {

enum class ButtonEvent { Down, Up, Enter, Exit, Click };

// Takes the pointer: down, up, enter, exit and click (up over the same button that got the
// down). Each event calls its scene binding and then the listeners code has added. A button
// that is not interactable ignores the pointer but still blocks what lies beneath it.
//
// Scene fields: interactable, onClick, onDown, onUp, onEnter, onExit,
// transition ("none"|"scale"|"tint"), pressedScale, pressedColor (tints the object's Image).
class Button : public Component, public PointerHandler {
  public:
    enum class Transition { None, Scale, Tint };
    using Listener = std::function<void(Button&)>;

    const char* typeName() const override { return "Button"; }
    void readFields(FieldReader& r) override;
    bool wantsPointer() const override { return true; }
    void onDisable() override;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;

    // Returns an id for removeListener.
    int addListener(ButtonEvent event, Listener listener);
    void removeListener(int id);
    void clearListeners();

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    // Fires the click as if the player had tapped (scripts, keyboard shortcuts).
    void click();

    HandlerBinding onClick, onDown, onUp, onEnter, onExit;
    Transition transition = Transition::None;
    float pressedScale = 0.92f;
    Color pressedColor = Color::rgb(200, 200, 200);

  private:
    void fire(ButtonEvent event);
    void applyFeedback(bool on);

    struct Entry {
        int id;
        ButtonEvent event;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool feedbackOn_ = false;
    Vec2 savedScale_;
    Color savedColor_;
};

}  // namespace qm
