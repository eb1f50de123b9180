/*
 * Runs the object tree of one scene: lookup by path, copies from JSON definitions, life-cycle
 * hooks and destruction. awaken wakes a built subtree, update then starts and updates its active
 * components, and resume reaches those already started. Destruction is split: scheduleDestroy only
 * queues, while flushDestroyed runs the hooks through destroyTree and frees the objects. It must
 * not run inside the loops of update or resume, which hold raw component pointers. The flags
 * awoken_, enableNotified_ and started_ change before their hook runs, so a nested call does not
 * repeat it.
 */
#include "engine/scene/scene.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/scene_loader.hpp"

namespace qm {

Scene& Component::scene() const {
    return *object_->scene();
}
Engine& Component::engine() const {
    return object_->scene()->engine();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    SceneObject::markDirty();
    // Before awake only the flag changes; awaken reads it later and calls onEnable then.
    if (!object_ || !object_->scene() || !awoken_ || !object_->activeInHierarchy()) return;
    if (value) {
        object_->scene()->notifyEnabled(*this);
    } else if (enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

Scene::Scene(Engine& engine, std::string name, Vec2 screenSize)
    : engine_(engine), name_(std::move(name)), screenSize_(screenSize) {
    root_ = std::make_unique<SceneObject>(name_);
    root_->scene_ = this;
    // The root spans the whole logical screen.
    root_->rect_.anchorMin = {0.f, 0.f};
    root_->rect_.anchorMax = {1.f, 1.f};
    // The size is added to the span between the anchors, so it must be zero: on a 540x960 screen
    // the default of 100x100 would make the root 640x1060.
    root_->rect_.size = {0.f, 0.f};
}

Scene::~Scene() {
    teardown();
}

SceneObject* Scene::find(std::string_view path) {
    if (path.empty()) return root_.get();
    if (path[0] == '/') path.remove_prefix(1);
    if (!path.empty() && path[0] == '@') {
        // For "@bar/fill" the slash is at 4, so the name is "bar" and "fill" is looked up below
        // the object found.
        size_t slash = path.find('/');
        std::string_view name =
            path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
        SceneObject* start = findByName(name);
        if (!start) return nullptr;
        if (slash == std::string_view::npos) return start;
        return start->findPath(path.substr(slash + 1));
    }
    return root_->findPath(path);
}

SceneObject* Scene::findByName(std::string_view name) {
    return root_->findByName(name, true);
}

void Scene::addTemplate(const std::string& name, nlohmann::json definition) {
    templates_[name] = std::make_shared<const nlohmann::json>(std::move(definition));
}

void Scene::rememberDefinition(const SceneObject& object,
                               std::shared_ptr<const nlohmann::json> def) {
    definitions_[&object] = std::move(def);
}

SceneObject* Scene::instantiate(const std::string& templateName, SceneObject* parent) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        Log::error("instantiate: scene " + name_ + " has no template '" + templateName + "'");
        return nullptr;
    }
    return SceneLoader::instantiate(*this, *it->second, parent ? parent : root_.get());
}

SceneObject* Scene::instantiate(const SceneObject& original, SceneObject* parent) {
    auto it = definitions_.find(&original);
    if (it == definitions_.end()) {
        Log::error("instantiate: object " + original.path() + " was not built from a definition");
        return nullptr;
    }
    // Children keep what the definition gives them; the live values copied below are those of the
    // top object alone.
    SceneObject* copy = SceneLoader::instantiate(*this, *it->second, parent ? parent : root_.get());
    if (copy) {
        // A copy starts from the original's current placement and look, as a clone would.
        copy->rect_ = original.rect_;
        copy->color_ = original.color_;
        copy->alpha_ = original.alpha_;
        copy->setName(original.name());
    }
    return copy;
}

void Scene::awaken(SceneObject& subtree) {
    std::vector<Component*> all;
    subtree.collectComponents(all, false);
    for (Component* c : all) {
        if (c->awoken_) continue;
        c->awoken_ = true;
        if (c->object().isDestroyed()) continue;
        c->awake();
    }
    // Collected again because an awake may have added objects or switched some off. This loop's
    // onEnable calls thus come after the awakes of the whole subtree.
    std::vector<Component*> active;
    subtree.collectComponents(active, true);
    if (!subtree.activeInHierarchy()) return;
    for (Component* c : active) notifyEnabled(*c);
}

void Scene::notifyEnabled(Component& c) {
    if (!c.awoken_ || c.enableNotified_ || !c.enabled_) return;
    if (!c.object().activeInHierarchy() || c.object().isDestroyed()) return;
    c.enableNotified_ = true;
    c.onEnable();
}

void Scene::notifyDisabled(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.onDisable();
}

void Scene::update(float dt) {
    // Reused from frame to frame so a frame allocates nothing here.
    std::vector<Component*>& active = frameComponents_;
    active.clear();
    root_->collectComponents(active, true);
    // Starts first, in tree order, then updates: a component that another one's start creates
    // begins on the next frame.
    for (Component* c : active) {
        if (!c->started_ && c->awoken_ && c->enabled_ && !c->object().isDestroyed() &&
            c->object().activeInHierarchy()) {
            c->started_ = true;
            c->start();
        }
    }
    // The checks are repeated because a start or an earlier update may have disabled the component
    // or destroyed its object.
    for (Component* c : active) {
        if (c->started_ && c->enabled_ && !c->object().isDestroyed() &&
            c->object().activeInHierarchy())
            c->update(dt);
    }
}

void Scene::resume() {
    // Collected first: a handler may build or destroy objects.
    std::vector<Component*> active;
    root_->collectComponents(active, true);
    for (Component* c : active) {
        if (c->started_ && c->enabled_ && !c->object().isDestroyed() &&
            c->object().activeInHierarchy())
            c->onResume();
    }
}

void Scene::scheduleDestroy(SceneObject& object) {
    pendingDestroy_.push_back(&object);
}

void Scene::destroyTree(SceneObject& object) {
    // Mark the whole subtree first, so hooks that destroy a descendant do not queue it again.
    std::vector<SceneObject*> all{&object};
    // Goes by index, as push_back may move the vector's storage. Parents land before their
    // children, so the reverse walk below runs the hooks from the leaves up: A with child B, whose
    // child is C, is listed A, B, C and torn down C, B, A.
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->destroyed_ = true;
        for (auto& ch : all[i]->children_) all.push_back(ch.get());
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SceneObject& o = **it;
        for (auto& c : o.components_) {
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            // Removed after the hooks, so a manager can still be found during its own onDestroy.
            managers_.detached(*c);
            engine_.forgetOwner(c.get());
        }
        engine_.forgetTarget(&o);
        definitions_.erase(&o);
        o.token_->alive = false;
    }
}

void Scene::flushDestroyed() {
    // A destroy hook may destroy more objects: loop until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        // The swap leaves pendingDestroy_ free for objects that hooks queue meanwhile; appending
        // to the list being walked could invalidate the loop.
        batch.swap(pendingDestroy_);
        for (SceneObject* o : batch) {
            // An object whose ancestor is going too leaves with that ancestor.
            bool ancestorGoing = false;
            for (SceneObject* p = o->parent_; p; p = p->parent_)
                if (p->destroyed_) ancestorGoing = true;
            if (ancestorGoing) continue;
            destroyTree(*o);
            // The root has no parent: its hooks run, but its memory stays with root_. For other
            // objects, erasing the entry frees the object and its descendants, so o must not be
            // used afterwards.
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                auto it =
                    std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == o; });
                if (it != sib.end()) sib.erase(it);
            }
        }
    }
}

void Scene::teardown() {
    if (tornDown_) return;
    // Set first, so the destructor after an explicit teardown, or a hook that calls this again,
    // does nothing.
    tornDown_ = true;
    destroyTree(*root_);
    // Hooks may have queued objects that the next lines free, so the pointers are dropped
    // beforehand.
    pendingDestroy_.clear();
    root_->children_.clear();
    root_->components_.clear();
}

}  // namespace qm
