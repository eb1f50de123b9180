/*
 * Queues pointer and keyboard input and, on dispatch, replays it in order against a scene tree. A
 * pointer event first refreshes the hover state through the hit test, then goes to handlers found
 * by walking up from the hit object. The press, drag and focus state lives in members shared by
 * the down, move and up steps. Handlers run in the middle of these steps and may destroy
 * components or call back in, so components are kept as a pointer plus a life token and resolved
 * again before use.
 */
#include "engine/input/pointer_input.hpp"

#include <algorithm>

#include "engine/input/raycast_filter.hpp"
#include "engine/input/raycast_target.hpp"
#include "engine/input/text_receiver.hpp"
#include "engine/scene/scene.hpp"

namespace qm {

namespace {

// Depth first, last child first: a hit in a later sibling or a deeper child wins over earlier
// siblings and over the object itself.
SceneObject* hitRecursive(SceneObject& o, Vec2 p) {
    if (!o.activeSelf() || o.isDestroyed()) return nullptr;
    bool childrenOk = true;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* f = dynamic_cast<const RaycastFilter*>(c.get())) {
            if (!f->subtreeReceivesRaycasts()) return nullptr;
            // Only the children are ruled out here; the object itself can still be hit below.
            if (!f->childrenHitAt(p)) childrenOk = false;
        }
    }
    if (childrenOk) {
        auto& kids = o.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (SceneObject* h = hitRecursive(**it, p)) return h;
    }
    bool hasTarget = false, hit = false, handler = false;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* t = dynamic_cast<const RaycastTarget*>(c.get())) {
            // A target that is switched off does not count as a picture, so a handler on the same
            // object falls back to catching its whole rectangle.
            if (!t->isRaycastTarget()) continue;
            hasTarget = true;
            if (t->raycastHit(p)) hit = true;
        } else if (c->wantsPointer() && dynamic_cast<const PointerHandler*>(c.get())) {
            handler = true;
        }
    }
    // A handler without a picture of its own catches the pointer over its rectangle.
    if (hit || (!hasTarget && handler && o.containsScreenPoint(p))) return &o;
    return nullptr;
}

}  // namespace

PointerHandler* PointerInput::Ref::handler() const {
    // The token is tested before the component is touched, because the raw pointer may dangle once
    // the token is no longer alive.
    if (!component || !token || !token->alive) return nullptr;
    if (component->object().isDestroyed()) return nullptr;
    return dynamic_cast<PointerHandler*>(component);
}

PointerInput::PointerInput() = default;
PointerInput::~PointerInput() = default;

PointerInput::Ref PointerInput::makeRef(Component* c) {
    if (!c) return {};
    return {c, c->object().lifeToken()};
}

void PointerInput::pointerDown(Vec2 s) {
    queue_.push_back({Kind::Down, s, {}});
}
void PointerInput::pointerMove(Vec2 s) {
    queue_.push_back({Kind::Move, s, {}});
}
void PointerInput::pointerUp(Vec2 s) {
    queue_.push_back({Kind::Up, s, {}});
}
void PointerInput::textInput(std::string utf8) {
    queue_.push_back({Kind::Text, {}, std::move(utf8)});
}
void PointerInput::backspace() {
    queue_.push_back({Kind::Backspace, {}, {}});
}
void PointerInput::submit() {
    queue_.push_back({Kind::Submit, {}, {}});
}

SceneObject* PointerInput::hitTest(SceneObject& root, Vec2 screen) {
    return hitRecursive(root, screen);
}
SceneObject* PointerInput::hitTest(Scene& scene, Vec2 screen) {
    return hitRecursive(scene.root(), screen);
}

Component* PointerInput::handlerFor(SceneObject* hit, bool wantDrag) {
    Component* found = nullptr;
    for (SceneObject* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* f = dynamic_cast<const RaycastFilter*>(c.get());
                f && !f->subtreeInteractable())
                return nullptr;
            // The walk goes on to the root after a match, since a non-interactable filter on a
            // higher ancestor must still veto it.
            if (found || !c->wantsPointer()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (!wantDrag || h->acceptsDrag())) found = c.get();
        }
    }
    return found;
}

SceneObject* PointerInput::hovered() const {
    // The raw pointer is handed out only while its token is alive; updateHover sets the two
    // together.
    return hoveredObject_.token && hoveredObject_.token->alive ? hoveredRaw_ : nullptr;
}

PointerEvent PointerInput::makeEvent(SceneObject* hit) const {
    PointerEvent e;
    e.position = position_;
    // updateHover has already shifted the positions, so a pointer going from (10, 5) to (14, 5)
    // gives a delta of (4, 0).
    e.delta = position_ - lastPosition_;
    e.pressPosition = pressPosition_;
    e.held = held_;
    e.hit = hit;
    e.input = const_cast<PointerInput*>(this);
    return e;
}

void PointerInput::updateHover(SceneObject& root, Vec2 pos, SceneObject*& hit) {
    lastPosition_ = position_;
    position_ = pos;
    hit = hitTest(root, pos);
    hoveredRaw_ = hit;
    hoveredObject_ = hit ? Ref{nullptr, hit->lifeToken()} : Ref{};

    // Every handler from the hit object up to the root is "over"; a non-interactable screen
    // group on the way hides them all.
    std::vector<Ref> chain;
    bool blocked = false;
    for (SceneObject* o = hit; o && !blocked; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* f = dynamic_cast<const RaycastFilter*>(c.get());
                f && !f->subtreeInteractable())
                blocked = true;
            if (c->wantsPointer() && dynamic_cast<PointerHandler*>(c.get()))
                chain.push_back(makeRef(c.get()));
        }
    }
    if (blocked) chain.clear();
    std::reverse(chain.begin(), chain.end());

    // Built before the callers change held_: enter and exit events caused by a press still say not
    // held, and those caused by a release still say held.
    PointerEvent e = makeEvent(hit);
    // Exits innermost first, then enters outermost first.
    std::vector<Ref> old = std::move(hoverChain_);
    // Stored before the callbacks run, which then walk local copies, so a handler that calls
    // reset() does not disturb the loops.
    hoverChain_ = chain;
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (std::find(chain.begin(), chain.end(), *it) == chain.end())
            if (auto* h = it->handler()) h->onPointerExit(e);
    for (auto& r : chain)
        if (std::find(old.begin(), old.end(), r) == old.end())
            if (auto* h = r.handler()) h->onPointerEnter(e);
}

void PointerInput::handleDown(SceneObject& root, Vec2 pos) {
    // Releasing at the last known position gives the finished press a delta of zero.
    if (held_) handleUp(root, position_);  // a lost release: finish the old press first
    SceneObject* hit = nullptr;
    updateHover(root, pos, hit);
    held_ = true;
    pressedThisFrame_ = true;
    pressPosition_ = pos;
    dragging_ = false;
    Component* target = handlerFor(hit);
    press_ = makeRef(target);
    // Chosen once at the press and kept until release, so a drag stays with its handler after the
    // pointer leaves it. It may be a different component from press_.
    dragCandidate_ = makeRef(handlerFor(hit, true));
    clickEligible_ = target != nullptr;

    // Touching anything but the focused field ends its editing.
    if (focus_ && !(focusOwner_.component && focusOwner_.component == target)) clearFocus();

    PointerEvent e = makeEvent(hit);
    // Runs after the old focus has ended, so a handler can take the focus here and keep it.
    if (auto* h = press_.handler()) h->onPointerDown(e);
}

void PointerInput::handleMove(SceneObject& root, Vec2 pos) {
    SceneObject* hit = nullptr;
    updateHover(root, pos, hit);
    if (!held_) return;
    PointerEvent e = makeEvent(hit);
    PointerHandler* drag = dragCandidate_.handler();
    if (!drag) return;
    if (!dragging_) {
        // Measured from the press point, not the previous event. With the default threshold of 8,
        // a press at (100, 100) moved to (107, 100) stays a press, and (108, 100) starts the drag.
        if ((pos - pressPosition_).length() < drag->dragThreshold()) return;
        dragging_ = true;
        // A drag taken by someone else cancels the press's click.
        clickEligible_ = false;
        drag->onBeginDrag(e);
        // onBeginDrag may have destroyed the handler or called reset(), so it is looked up again.
        // If it survives, the same move also delivers the first onDrag.
        if (!(drag = dragCandidate_.handler())) return;
    }
    drag->onDrag(e);
}

void PointerInput::handleUp(SceneObject& root, Vec2 pos) {
    SceneObject* hit = nullptr;
    updateHover(root, pos, hit);
    // A release without a press only updates the hover and does not set releasedThisFrame_.
    if (!held_) return;
    held_ = false;
    releasedThisFrame_ = true;
    PointerEvent e = makeEvent(hit);
    // A local copy lets press_ be emptied before any callback runs. The order is end of drag, then
    // up, then click.
    Ref press = press_;
    press_ = {};
    if (dragging_) {
        dragging_ = false;
        if (auto* d = dragCandidate_.handler()) d->onEndDrag(e);
    }
    dragCandidate_ = {};
    if (auto* h = press.handler()) {
        h->onPointerUp(e);
        // Read after onPointerUp, so a reset() made there also cancels the click. The handler is
        // resolved again because onPointerUp may have destroyed it.
        if (clickEligible_ && handlerFor(hit) == press.component && press.handler())
            press.handler()->onPointerClick(e);
    }
    clickEligible_ = false;
}

void PointerInput::dispatch(Scene& scene) {
    dispatch(scene.root());
}

void PointerInput::dispatch(SceneObject& root) {
    // Both flags cover one whole dispatch: a down and an up queued together leave both set.
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    // Handlers may queue more input (a script tapping from a handler): take a snapshot.
    std::vector<Event> events;
    // Input queued by handlers lands in the emptied queue_ and waits for the next dispatch.
    events.swap(queue_);
    for (auto& ev : events) {
        switch (ev.kind) {
            case Kind::Down:
                handleDown(root, ev.pos);
                break;
            case Kind::Move:
                handleMove(root, ev.pos);
                break;
            case Kind::Up:
                handleUp(root, ev.pos);
                break;
            case Kind::Text:
                if (auto* f = focus()) f->onTextInput(ev.text);
                break;
            case Kind::Backspace:
                if (auto* f = focus()) f->onBackspace();
                break;
            case Kind::Submit:
                clearFocus();
                break;
        }
    }
}

void PointerInput::setFocus(TextReceiver* receiver, const Component* owner) {
    // Setting the same receiver again changes nothing, its owner included. Otherwise the old
    // receiver hears onFocusLost before the new one is stored. With a null owner there is no
    // token, and focus() returns nullptr.
    if (focus_ == receiver) return;
    clearFocus();
    focus_ = receiver;
    focusOwner_ = makeRef(const_cast<Component*>(owner));
}

TextReceiver* PointerInput::focus() const {
    if (!focus_ || !focusOwner_.token || !focusOwner_.token->alive) return nullptr;
    return focus_;
}

void PointerInput::clearFocus() {
    TextReceiver* f = focus();
    // Emptied before the callback, so focus() is already nullptr inside onFocusLost and a nested
    // clearFocus() does not notify twice.
    focus_ = nullptr;
    focusOwner_ = {};
    if (f) f->onFocusLost();
}

// Runs no callbacks: a pending press, drag, hover or focus ends without its up, end, exit or
// focus-lost call.
void PointerInput::reset() {
    queue_.clear();
    held_ = false;
    dragging_ = false;
    clickEligible_ = false;
    hoverChain_.clear();
    hoveredObject_ = {};
    hoveredRaw_ = nullptr;
    press_ = {};
    dragCandidate_ = {};
    focus_ = nullptr;
    focusOwner_ = {};
}

}  // namespace qm
