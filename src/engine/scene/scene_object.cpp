/*
 * Keeps a tree of named nodes, tells the scene when components go on or off, and turns anchors
 * into screen transforms. Changes that can switch components on or off read the old active state
 * first, alter the tree or flag, then let notifyActiveChanged compare the two. Transforms are not
 * cached: they are worked out on request by walking the parent links up to the root, whose parent
 * rectangle is the logical screen. Setters and tree edits raise one counter shared by all trees.
 */
#include "engine/scene/scene_object.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/scene/scene.hpp"

namespace qm {

namespace {
// Starts at 1, so a reader whose remembered value is 0 sees a change at once.
unsigned long long g_dirty = 1;
}

void SceneObject::markDirty() {
    ++g_dirty;
}
unsigned long long SceneObject::dirtyCounter() {
    return g_dirty;
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // This runs before the members are destroyed, so token holders already see the object as dead
    // while its components and children go away.
    token_->alive = false;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::collectComponents(std::vector<Component*>& out, bool onlyActive) {
    // An inactive node cuts off its whole branch, since nothing below it can be active in the
    // hierarchy.
    if (onlyActive && !activeSelf_) return;
    for (auto& c : components_) out.push_back(c.get());
    for (auto& ch : children_) ch->collectComponents(out, onlyActive);
}

void SceneObject::notifyActiveChanged(bool wasActive) {
    bool isActive = activeInHierarchy();
    if (wasActive == isActive || !scene_) return;
    // Collect first: a hook may change the tree.
    std::vector<Component*> affected;
    // Switching on collects active branches only. Switching off must collect everything: this
    // object's own flag may already be false, and an active-only walk would then return nothing.
    collectComponents(affected, isActive);
    if (isActive) {
        for (Component* c : affected) scene_->notifyEnabled(*c);
    } else {
        for (Component* c : affected) scene_->notifyDisabled(*c);
    }
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes. Under an inactive parent the state is false before and after,
    // so no hooks run.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    markDirty();
    notifyActiveChanged(was);
}

SceneObject* SceneObject::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    // The parent does not hold this object; setSiblingIndex gives up on this value.
    return -1;
}

void SceneObject::setSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int cur = siblingIndex();
    if (cur < 0) return;
    // The index counts in the list without this object. With A, B, C, moving A to 1 gives B, A, C,
    // and moving it to 2 or more gives B, C, A.
    auto self = std::move(sib[static_cast<size_t>(cur)]);
    sib.erase(sib.begin() + cur);
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<long>(index), std::move(self));
    markDirty();
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    // A subtree without a scene counts as off, whatever its flags say, so it still gets its enable
    // hooks below. The child must not be null.
    bool was = child->activeInHierarchy() && child->scene_ != nullptr;
    child->parent_ = this;
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    // The scene has to be set before the notification, which does nothing on a node without one.
    ref.setSceneRecursive(scene_);
    markDirty();
    // A subtree that arrives in an active part of a live scene becomes enabled.
    if (scene_ && !was) ref.notifyActiveChanged(false);
    return ref;
}

SceneObject& SceneObject::createChild(std::string name) {
    return addChild(std::make_unique<SceneObject>(std::move(name)));
}

void SceneObject::setParent(SceneObject* newParent) {
    if (!parent_ || !newParent || newParent == parent_) return;
    // The walk starts at the new parent itself, so an object cannot become its own parent either.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    bool was = activeInHierarchy();
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    if (it == sib.end()) return;
    // Ownership is taken out before the erase; erasing a filled slot would destroy this object in
    // the middle of its own method.
    std::unique_ptr<SceneObject> self = std::move(*it);
    sib.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    setSceneRecursive(newParent->scene_);
    markDirty();
    notifyActiveChanged(was);
}

// setParent calls this even for a move within one scene, so the managers are told again about
// components they have already seen.
void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    if (scene)
        for (auto& c : components_) scene->managers().attached(*c);
    for (auto& c : children_) c->setSceneRecursive(scene);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name && !c->destroyed_) return c.get();
    return nullptr;
}

// Walks one segment at a time from this object; an empty path gives the object itself. Empty and
// "." segments are skipped, and ".." above the root ends in nullptr.
SceneObject* SceneObject::findPath(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            cur = cur->parent_;
            continue;
        }
        if (seg[0] == '#') {
            size_t k = 0;
            // The whole rest of the segment must be a number: "#2" is the third child, while "#"
            // and "#2x" give nullptr. Unlike a name, an index also counts children marked as
            // destroyed.
            auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), k);
            if (ec != std::errc() || p != seg.data() + seg.size()) return nullptr;
            cur = cur->child(k);
        } else {
            cur = cur->findChild(seg);
        }
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::findByName(std::string_view name, bool preferActive) {
    SceneObject* first = nullptr;
    // Iterative depth-first walk in tree order.
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->name_ == name && !o->destroyed_) {
            if (!preferActive || o->activeInHierarchy()) return o;
            // Kept as the fallback when no active object has the name.
            if (!first) first = o;
        }
        // Pushed in reverse, so that the first child is popped first and the walk keeps tree
        // order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return first;
}

std::string SceneObject::path() const {
    std::vector<const std::string*> names;
    // The root's name is left out: a button under Main under the root gives "Main/button". The
    // root itself would give an empty path, so its plain name is returned.
    for (const SceneObject* o = this; o && o->parent_; o = o->parent_) names.push_back(&o->name_);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out.empty() ? name_ : out;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // Without a scene, the managers hear of the component later, through setSceneRecursive.
    if (scene_) scene_->managers().attached(ref);
    markDirty();
    return ref;
}

Component* SceneObject::getComponentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

Rect SceneObject::parentRect() const {
    if (!parent_) {
        // The root spans the logical screen.
        Vec2 screen = scene_ ? scene_->screenSize() : Vec2{540.f, 960.f};
        return {{0.f, 0.f}, screen};
    }
    return parent_->localRect();
}

// The size adds to the span between the anchors. In a 200 by 100 parent with anchors (0,0) to
// (1,1), size (-20,-20) and pivot (0.5,0.5), the result is 180 by 80, from (-90,-40) to (90,40).
// With equal anchors the span is zero and the size stands alone.
Rect SceneObject::localRect() const {
    Rect pr = parentRect();
    Vec2 psize = pr.size();
    Vec2 span = (rect_.anchorMax - rect_.anchorMin) * psize;
    Vec2 size = span + rect_.size;
    Vec2 lo = size * rect_.pivot * -1.f;
    return {lo, lo + size};
}

// Maps this object's space into its parent's. Scale and rotation act around the pivot, because the
// translation is applied last.
Affine SceneObject::parentToLocal() const {
    Rect pr = parentRect();
    Vec2 psize = pr.size();
    // The pivot sits between the anchors in proportion to the pivot itself.
    Vec2 anchorRef =
        pr.min + (rect_.anchorMin + (rect_.anchorMax - rect_.anchorMin) * rect_.pivot) * psize;
    Vec2 pivotAt = anchorRef + rect_.position;
    return Affine::translate(pivotAt) * Affine::rotate(rect_.rotation) * Affine::scale(rect_.scale);
}

Affine SceneObject::worldMatrix() const {
    Affine m = parentToLocal();
    for (const SceneObject* p = parent_; p; p = p->parent_) m = p->parentToLocal() * m;
    return m;
}

Vec2 SceneObject::worldPosition() const {
    return worldMatrix().apply({0.f, 0.f});
}

// Shifts the position by the gap between target and pivot, both in parent space, so anchors need
// no separate handling. With position (10,0), pivot at (30,40) and target (50,40), the new
// position is (30,0).
void SceneObject::setWorldPosition(Vec2 screen) {
    Affine parentWorld = parent_ ? parent_->worldMatrix() : Affine{};
    Vec2 inParent = parentWorld.inverse().apply(screen);
    Vec2 current = parentToLocal().apply({0.f, 0.f});
    rect_.position = rect_.position + (inParent - current);
    markDirty();
}

bool SceneObject::containsScreenPoint(Vec2 screen) const {
    // Shrunk to nothing on screen: nothing to touch (the inverse would map every point inside).
    const Affine m = worldMatrix();
    // The determinant is the area factor, so a scale of zero on one axis is enough to fail; fabs
    // lets mirrored objects through.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    Vec2 local = m.inverse().apply(screen);
    return localRect().contains(local);
}

// Multiplies x by x and y by y and leaves rotation out, so a parent's x scale counts for x even
// when this object is turned by 90 degrees.
Vec2 SceneObject::worldScale() const {
    Vec2 s = rect_.scale;
    for (const SceneObject* p = parent_; p; p = p->parent_) s = s * p->rect_.scale;
    return s;
}

float SceneObject::worldAlpha() const {
    float a = 1.f;
    for (const SceneObject* o = this; o; o = o->parent_) a *= o->alpha_;
    return a;
}

// Repeated calls schedule the object only once. Name searches skip it from now on, though it is
// still in the tree. Without a scene only the mark is set.
void SceneObject::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    markDirty();
    if (scene_) scene_->scheduleDestroy(*this);
}

}  // namespace qm
