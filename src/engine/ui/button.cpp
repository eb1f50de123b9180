/*
 * Turns pointer callbacks into button events and a temporary pressed look. The pointer methods
 * check interactable_, update pressed_ and hovered_, switch the look through applyFeedback and
 * then call fire, which runs the scene binding before the listeners added in code. Because the
 * look changes before fire, handlers see the button in its new state. onDisable and
 * setInteractable(false) drop a press without an Up event.
 */
#include "engine/ui/button.hpp"

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"

namespace qm {

void Button::readFields(FieldReader& r) {
    r.field("interactable", interactable_);
    r.handler("onClick", onClick);
    r.handler("onDown", onDown);
    r.handler("onUp", onUp);
    r.handler("onEnter", onEnter);
    r.handler("onExit", onExit);
    std::string t;
    r.field("transition", t);
    if (t == "scale")
        transition = Transition::Scale;
    else if (t == "tint")
        transition = Transition::Tint;
    else if (!t.empty() && t != "none")
        Log::warn("Button: unknown transition '" + t + "'");
    r.field("pressedScale", pressedScale);
    r.field("pressedColor", pressedColor);
}

int Button::addListener(ButtonEvent event, Listener listener) {
    // Ids count up from 1 and clearListeners does not reset the counter, so a stale id does not
    // remove a listener added later.
    int id = nextId_++;
    listeners_.push_back({id, event, std::move(listener)});
    return id;
}

void Button::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void Button::clearListeners() {
    listeners_.clear();
}

void Button::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Cancels a press in progress. The later pointer up finds pressed_ false and fires nothing.
    if (!on && pressed_) {
        pressed_ = false;
        applyFeedback(false);
    }
    SceneObject::markDirty();
}

void Button::fire(ButtonEvent event) {
    switch (event) {
        case ButtonEvent::Down:
            onDown();
            break;
        case ButtonEvent::Up:
            onUp();
            break;
        case ButtonEvent::Enter:
            onEnter();
            break;
        case ButtonEvent::Exit:
            onExit();
            break;
        case ButtonEvent::Click:
            onClick();
            break;
    }
    // A listener may add or remove listeners, or destroy the button's object: work on a copy
    // and stop once the object is gone.
    auto token = object().lifeToken();
    // Filled after the scene binding has run, so a listener added by the binding hears this same
    // event. One added by another listener waits for the next event, and one removed during the
    // loop is still called this time.
    std::vector<Listener> fns;
    for (auto& e : listeners_)
        if (e.event == event) fns.push_back(e.fn);
    for (auto& fn : fns) {
        if (!token->alive) return;
        fn(*this);
    }
}

void Button::applyFeedback(bool on) {
    // Protects the saved values while the look is on. With pressedScale 0.92, applying it twice to
    // scale 1 would save 0.92 and leave the button shrunk after release.
    if (on == feedbackOn_) return;
    feedbackOn_ = on;
    if (transition == Transition::Scale) {
        if (on) {
            savedScale_ = object().scale();
            object().setScale(savedScale_ * pressedScale);
        } else {
            object().setScale(savedScale_);
        }
    } else if (transition == Transition::Tint) {
        if (auto* img = object().getComponent<Image>()) {
            if (on) {
                savedColor_ = img->color();
                img->setColor(pressedColor);
            } else {
                img->setColor(savedColor_);
            }
        }
    }
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    applyFeedback(true);
    fire(ButtonEvent::Down);
}

void Button::onPointerUp(const PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    applyFeedback(false);
    if (interactable_) fire(ButtonEvent::Up);
}

void Button::onPointerClick(const PointerEvent&) {
    if (interactable_) fire(ButtonEvent::Click);
}

void Button::onPointerEnter(const PointerEvent&) {
    hovered_ = true;
    if (!interactable_) return;
    // Dragging off removed the pressed look but kept pressed_, so coming back before release
    // restores it.
    if (pressed_) applyFeedback(true);
    fire(ButtonEvent::Enter);
}

void Button::onPointerExit(const PointerEvent&) {
    hovered_ = false;
    if (!interactable_) return;
    applyFeedback(false);
    fire(ButtonEvent::Exit);
}

void Button::onDisable() {
    pressed_ = false;
    hovered_ = false;
    applyFeedback(false);
}

void Button::click() {
    // Fires Click alone, with no Down, Up or pressed look.
    if (interactable_ && isActiveAndEnabled()) fire(ButtonEvent::Click);
}

}  // namespace qm
