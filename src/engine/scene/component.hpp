#pragma once
#include <string>

namespace qm {

class SceneObject;
class Scene;
class Engine;
class FieldReader;
class HandlerRegistry;
class RenderContext;

// A behaviour or a visual attached to a SceneObject. Managers of the game derive from it.
//
// Life cycle, in the order the engine calls it:
//   readFields  - when created from a scene file: fields and references by name
//   registerHandlers - the named handlers buttons in scene files may bind to
//   awake       - once, after the whole scene (or instantiated subtree) is built
//   onEnable    - each time the component becomes active in the hierarchy
//   start       - once, before its first update, the first frame it is active
//   update      - every frame while active
//   onResume    - each time the player comes back to the window (focus regained, restored from
//                 minimised) after having left it; never for the first focus at launch; only
//                 for started, active components of the active scene, at the start of a frame
//   onDisable   - each time it stops being active in the hierarchy
//   onDestroy   - once, when its object is destroyed; its timed tasks and tweens stop with it
class Component {
  public:
    virtual ~Component() = default;

    // The type name used in scene files ("Label", "GlobalManager").
    virtual const char* typeName() const = 0;

    virtual void readFields(FieldReader&) {}
    virtual void registerHandlers(HandlerRegistry&) {}
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void onResume() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Visual components draw themselves; the renderer walks the tree in order.
    virtual bool isDrawable() const { return false; }
    virtual void draw(RenderContext&) {}

    // Components that take pointer input (buttons, sliders, scroll views, letters).
    virtual bool wantsPointer() const { return false; }

    SceneObject& object() const { return *object_; }
    // False for a component built by hand and never attached to an object.
    bool attached() const { return object_ != nullptr; }
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enableNotified_ = false;
};

}  // namespace qm
