#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/rect_transform.hpp"

namespace qm {

class Scene;

// Shared with anyone who must notice that an object has been destroyed (tweens, timed tasks,
// script handles) without owning it.
struct LifeToken {
    bool alive = true;
};

// A node of the scene tree. The tree owns its children; everything else holds plain pointers
// and checks liveness through `lifeToken()` where it may outlive the object.
class SceneObject {
  public:
    explicit SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- tree ---
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const;
    int siblingIndex() const;
    void setSiblingIndex(size_t index);
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    SceneObject& createChild(std::string name);
    // Moves this object under another parent, keeping its local transform.
    void setParent(SceneObject* newParent);

    // Direct child by name, or nullptr.
    SceneObject* findChild(std::string_view name) const;
    // "a/b/c" below this object; a segment "#k" is the k-th child. nullptr when missing.
    SceneObject* findPath(std::string_view path) const;
    // First descendant (depth first, this object included) with the name; prefers active ones
    // when `preferActive` is set.
    SceneObject* findByName(std::string_view name, bool preferActive = false);
    // Path from the scene root, for messages ("Main/gamebuttons/ipucubutton").
    std::string path() const;

    // --- components ---
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    Component* getComponentByType(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- transform ---
    RectTransform& rect() {
        markDirty();
        return rect_;
    }
    const RectTransform& rect() const { return rect_; }
    Vec2 position() const { return rect_.position; }
    void setPosition(Vec2 p) {
        rect_.position = p;
        markDirty();
    }
    Vec2 scale() const { return rect_.scale; }
    void setScale(Vec2 s) {
        rect_.scale = s;
        markDirty();
    }
    void setScale(float s) {
        rect_.scale = {s, s};
        markDirty();
    }
    float rotation() const { return rect_.rotation; }
    void setRotation(float degrees) {
        rect_.rotation = degrees;
        markDirty();
    }
    Vec2 size() const { return rect_.size; }
    void setSize(Vec2 s) {
        rect_.size = s;
        markDirty();
    }

    // This object's rectangle in its own space (origin at the pivot, before scale and rotation).
    Rect localRect() const;
    // The transform from this object's space to screen space.
    Affine worldMatrix() const;
    // Screen position of the pivot.
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 screen);
    // Whether a screen point lies inside the (transformed) rectangle.
    bool containsScreenPoint(Vec2 screen) const;
    // Product of the scales down to here (how big the object looks on screen).
    Vec2 worldScale() const;

    // --- look ---
    Color color() const { return color_; }
    void setColor(Color c) {
        color_ = c;
        markDirty();
    }
    // Multiplies down the tree, like a fading screen group.
    float alpha() const { return alpha_; }
    void setAlpha(float a) {
        alpha_ = a;
        markDirty();
    }
    float worldAlpha() const;

    // --- life ---
    // Marks the object; it leaves the tree at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    std::shared_ptr<LifeToken> lifeToken() const { return token_; }

    Scene* scene() const { return scene_; }

    // Incremented whenever something visible may have changed; the window redraws only then.
    static void markDirty();
    static unsigned long long dirtyCounter();

  private:
    friend class Scene;
    void setSceneRecursive(Scene* scene);
    void notifyActiveChanged(bool wasActive);
    void collectComponents(std::vector<Component*>& out, bool onlyActive);
    Affine parentToLocal() const;
    Rect parentRect() const;

    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    Color color_;
    float alpha_ = 1.f;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace qm
