#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/scene.hpp"

namespace qm {

class ComponentRegistry;

// What went wrong while loading a scene file, naming the file and the object.
struct SceneLoadError {
    std::string file;
    std::string object;
    std::string message;
    std::string text() const;
};

// Builds scenes from scene files.
//
// A scene file is one JSON object:
//   { "name": "Main", "screen": [540, 960],
//     "lenientHandlers": false,        (true: a binding to a handler nobody offers stays unbound
//                                       instead of failing the load; for test scenes made of parts)
//     "templateFiles": ["styles/theme.json"],   (shared templates: an object of name -> object)
//     "templates": { "letter": { ...object... } },
//     "root": { ...object... } }
// An object:
//   { "name": "ipucubutton", "active": true,
//     "anchor": [x, y] | "anchorMin"/"anchorMax", "position": [x, y], "size": [w, h],
//     "pivot": [x, y], "scale": s | [sx, sy], "rotation": deg, "color": "#rrggbb", "alpha": a,
//     "use": "templateName",          (start from a template; this object's keys override it;
//                                       its components merge with the template's by type)
//     "include": "main/menu.json",    (the object lives in a file of its own beside the scene)
//     "templates": { ... },           (templates for the repeated objects of this object file,
//                                       added to the scene's before the object is built)
//     "components": [ { "type": "Button", "onClick": "GameButtonsManager.ipucu", ... } ],
//     "children": [ ...objects... ] }
// A key the loader does not know, or a component field the component does not read, loads
// with a warning (logged, and kept in Scene::loadWarnings) instead of passing in silence.
// A component that needs a manager (FieldReader::needs) the scene lacks fails the load.
class SceneLoader {
  public:
    // Parses and builds the scene in two passes: objects and fields, then references and
    // handler bindings. On failure returns nullptr and fills `error`; nothing is half-built.
    // Components are not awoken: the caller does that when the scene becomes active.
    static std::unique_ptr<Scene> loadFile(Engine& engine, const std::string& path,
                                           SceneLoadError& error);
    static std::unique_ptr<Scene> loadJson(Engine& engine, const nlohmann::json& doc,
                                           const std::string& fileLabel, SceneLoadError& error);

    // Why a text is not valid JSON, with the place where it broke.
    static std::string parseErrorText(const std::string& text);

    // Builds a subtree from one object definition under `parent` and awakens it. References
    // inside the definition resolve inside the new subtree first, then in the scene.
    static SceneObject* instantiate(Scene& scene, const nlohmann::json& definition,
                                    SceneObject* parent);
};

}  // namespace qm
