#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/pointer_handler.hpp"

namespace qm {

class Component;
class Scene;
class SceneObject;
class TextReceiver;
struct LifeToken;

// The one primary pointer (mouse and touch merged by the platform) and the keyboard focus.
//
// The platform or the script runner queues events in logical screen coordinates; `dispatch`
// delivers them once per frame, in order. Each event first updates what the pointer is over
// (exit and enter, pressed or not: a swipe enters letters while held), then goes to the
// nearest pointer-handling component at or above the topmost raycast target.
class PointerInput {
  public:
    PointerInput();
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    void pointerDown(Vec2 screen);
    void pointerMove(Vec2 screen);
    void pointerUp(Vec2 screen);

    // Typed text and keys for the focused input field.
    void textInput(std::string utf8);
    void backspace();
    void submit();

    void dispatch(Scene& scene);
    void dispatch(SceneObject& root);

    // State after the last dispatch.
    bool isHeld() const { return held_; }
    Vec2 position() const { return position_; }
    bool pressedThisFrame() const { return pressedThisFrame_; }
    bool releasedThisFrame() const { return releasedThisFrame_; }
    // The object under the pointer after the last event, or nullptr.
    SceneObject* hovered() const;

    void setFocus(TextReceiver* receiver, const Component* owner);
    TextReceiver* focus() const;
    void clearFocus();

    // Drops every reference into a scene (it is being replaced).
    void reset();

    // Topmost raycast target under a screen point: reverse draw order, active objects only,
    // screen groups that do not block raycasts are skipped, clipping scroll views hide what
    // lies outside them.
    static SceneObject* hitTest(SceneObject& root, Vec2 screen);
    static SceneObject* hitTest(Scene& scene, Vec2 screen);
    // The component that takes events for a hit object: nearest at or above it, or nullptr
    // when none or when a screen group on the way is not interactable.
    static Component* handlerFor(SceneObject* hit, bool wantDrag = false);

  private:
    struct Ref {
        Component* component = nullptr;
        std::shared_ptr<LifeToken> token;
        PointerHandler* handler() const;
        bool operator==(const Ref& o) const { return component == o.component; }
    };
    enum class Kind { Down, Move, Up, Text, Backspace, Submit };
    struct Event {
        Kind kind;
        Vec2 pos;
        std::string text;
    };

    static Ref makeRef(Component* c);
    PointerEvent makeEvent(SceneObject* hit) const;
    void updateHover(SceneObject& root, Vec2 pos, SceneObject*& hit);
    void handleDown(SceneObject& root, Vec2 pos);
    void handleMove(SceneObject& root, Vec2 pos);
    void handleUp(SceneObject& root, Vec2 pos);

    std::vector<Event> queue_;
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    Vec2 position_;
    Vec2 lastPosition_;
    Vec2 pressPosition_;
    std::vector<Ref> hoverChain_;  // outermost first
    Ref hoveredObject_;            // token of the hovered object (component unused)
    SceneObject* hoveredRaw_ = nullptr;
    Ref press_;
    Ref dragCandidate_;
    bool dragging_ = false;
    bool clickEligible_ = false;
    TextReceiver* focus_ = nullptr;
    Ref focusOwner_;
};

}  // namespace qm
