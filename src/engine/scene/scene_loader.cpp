/*
 * Turns scene JSON into a tree of objects with components attached, in two passes over one shared
 * BuildContext. The first pass expands includes and templates, creates each object, lets its
 * components read their fields and queues one Pending per component. The second walks that queue
 * and fills in references and handler bindings, which may name objects that come later in the
 * file. Errors stop the load and the first one recorded is the one reported, while unread keys
 * only add warnings. A full load hands back a scene whose components are not yet awake;
 * instantiating a subtree runs the same two passes and then awakens it.
 */
#include "engine/scene/scene_loader.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/log/log.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/field_reader.hpp"

namespace qm {

using nlohmann::json;

// The object part is dropped when empty, as for errors about the file as a whole. With file
// "a.json", object "root/x" and message "bad" the text is "scene file a.json, object root/x: bad".
std::string SceneLoadError::text() const {
    std::string t = "scene file " + file;
    if (!object.empty()) t += ", object " + object;
    return t + ": " + message;
}

namespace {

// Queued by build for each component and consumed by resolve. It owns the reader because the
// reader holds the references, handler bindings and manager needs noted during readFields. An
// object with three components appears in three entries.
struct Pending {
    SceneObject* object;
    std::unique_ptr<FieldReader> reader;
    std::string type;  // the component the reader read, for messages
};

// State of a single load or instantiate call, passed by reference through the whole recursion. It
// borrows the scene, the file label and the error, so all three must outlive it.
struct BuildContext {
    Scene& scene;
    const std::string& file;
    Scene* templateScene;
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<json>> keepAlive;  // component entries the readers point into
    SceneLoadError* error;
    // Counts the build calls now open. It goes down only when an object succeeds, since a failure
    // ends the whole run anyway.
    int depth = 0;
    std::string baseDir;           // where "include" paths start
    bool lenientHandlers = false;  // test scenes built from parts of the game's screens
};

// Records an error and returns false so that a caller can report and leave in one statement. Only
// the first message is kept: it comes from the place nearest the cause, and callers further up
// cannot replace it with a vaguer one.
bool fail(BuildContext& ctx, const std::string& object, const std::string& message) {
    if (ctx.error->message.empty()) *ctx.error = {ctx.file, object, message};
    return false;
}

// Something in the file that nothing reads: the scene still loads, but a misspelt key would
// otherwise do nothing without a word.
void warn(Scene& scene, const std::string& file, const std::string& object,
          const std::string& message) {
    // SceneLoadError serves only as a formatter here, so warnings read like errors. The text is
    // logged before it is moved into the scene's list.
    std::string text = SceneLoadError{file, object, message}.text();
    Log::warn(text);
    scene.addLoadWarning(std::move(text));
}

// Keys accepted on an object without a warning. A new key that build learns to read must be added
// here too, or each use of it is reported as unknown.
constexpr const char* kObjectKeys[] = {"name",       "active",  "anchor", "anchorMin", "anchorMax",
                                       "position",   "size",    "pivot",  "scale",     "rotation",
                                       "color",      "alpha",   "use",    "include",   "templates",
                                       "components", "children"};
// The same kind of list for the top level of a scene file, checked in loadJson.
constexpr const char* kSceneKeys[] = {"name",          "screen",    "lenientHandlers",
                                      "templateFiles", "templates", "root"};

// N is deduced from the array, so the key lists can grow without a count to maintain.
template <size_t N>
bool known(const char* const (&keys)[N], const std::string& key) {
    // The comparison is between a C string and a std::string, so it goes by text and not by
    // pointer.
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// "scenes/main.json" gives "scenes" and a bare "main.json" gives ".", so a slash and a relative
// name can be appended in both cases.
std::string dirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads the object definition of an "include": a file of its own beside the scene file, so a
// large screen can live in several files. Only plain relative names are taken.
bool readInclude(BuildContext& ctx, const json& def, json& out, const std::string& where) {
    const json& inc = def["include"];
    if (!inc.is_string()) return fail(ctx, where, "\"include\" must be a file name");
    std::string rel = inc.get<std::string>();
    // The empty test must come before rel[0]. The ".." test looks at the whole string, so a name
    // such as "a..b.json" is refused as well.
    if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos)
        return fail(ctx, where,
                    "include '" + rel + "' must be a relative name inside the scenes folder");
    std::string path = ctx.baseDir + "/" + rel;
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(ctx, where, "include '" + rel + "' cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    // The false argument turns exceptions off: broken text comes back as a discarded value. The
    // message is then obtained by parsing the text again in parseErrorText.
    out = json::parse(ss.str(), nullptr, false);
    if (out.is_discarded())
        return fail(ctx, where, "include '" + rel + "' " + SceneLoader::parseErrorText(ss.str()));
    // The loop below writes keys into this value, which works only on an object.
    if (!out.is_object()) return fail(ctx, where, "include '" + rel + "' must hold one object");
    // Keys next to "include" override the included object's own.
    for (auto& [k, v] : def.items())
        if (k != "include") out[k] = v;
    return true;
}

// A missing key counts as success and leaves `out` as it was, so defaults set beforehand survive.
// False means the key is present but has the wrong form. With allowScalar a plain 2 becomes {2,
// 2}.
bool readVec(const json& obj, const char* key, Vec2& out, bool allowScalar = false) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    if (allowScalar && it->is_number()) {
        out = {it->get<float>(), it->get<float>()};
        return true;
    }
    return false;
}

// A styled object keeps its template's components: an entry of a type the template has takes
// that entry's fields and overrides the ones it names (a label keeps the style's font and
// colour and brings its own text); an entry of another type is added.
json mergeComponents(const json& styled, const json& own) {
    // Works on a copy of the template's list. If the template has Label, Label and the object
    // brings Label, Label, Button, the first Label merges into the first, the second into the
    // second, and Button is appended.
    json merged = styled;
    // Runs parallel to `merged` and marks entries already matched, so two own entries of the same
    // type do not both land on the same template entry.
    std::vector<bool> taken(merged.size(), false);
    for (const json& entry : own) {
        bool placed = false;
        if (entry.is_object() && entry.contains("type")) {
            for (size_t i = 0; i < merged.size() && !placed; ++i) {
                // is_object must be tested before value(), which throws on anything but an object.
                // An entry without a type yields null there and so does not match a type name.
                if (taken[i] || !merged[i].is_object() ||
                    merged[i].value("type", json()) != entry["type"])
                    continue;
                // The merge goes one level deep: a field holding a list or an object is replaced
                // whole.
                for (auto& [k, v] : entry.items()) merged[i][k] = v;
                taken[i] = placed = true;
            }
        }
        if (!placed) {
            merged.push_back(entry);
            // Keeps both lists the same length, which the index loop above relies on. Marking the
            // new entry as taken also means a later own entry of that type is added beside it
            // instead of merged into it.
            taken.push_back(true);
        }
    }
    return merged;
}

// Merges a template with the keys of the object that uses it.
bool expandTemplate(BuildContext& ctx, const json& def, json& out, const std::string& where) {
    // Without "use" the definition passes through as a plain copy, so callers can work with `out`
    // in either case.
    auto use = def.find("use");
    if (use == def.end()) {
        out = def;
        return true;
    }
    // A "use" that is not a string leaves the pointer null and ends in the same error as an
    // unknown name; dump() can print either.
    const json* tpl =
        use->is_string() ? ctx.scene.templateDefinition(use->get<std::string>()) : nullptr;
    if (!tpl) return fail(ctx, where, "unknown template " + use->dump());
    // A copy, because the stored template serves other objects too and must not take on this
    // object's keys.
    json base = *tpl;
    // A template may itself use a template. The inner one is expanded first, so the nearest
    // definition wins: if B uses A, A's keys are laid down, then B's, then those of the object.
    if (base.contains("use")) {
        json nested;
        if (!expandTemplate(ctx, base, nested, where)) return false;
        base = std::move(nested);
    }
    for (auto& [k, v] : def.items()) {
        if (k == "use") continue;
        if (k == "components" && v.is_array() && base.contains("components") &&
            base["components"].is_array()) {
            base[k] = mergeComponents(base["components"], v);
        } else {
            // Any other key replaces the template's value outright. An object that lists its own
            // "children" therefore loses the template's children.
            base[k] = v;
        }
    }
    out = std::move(base);
    return true;
}

// Builds one object and, by recursion, everything below it. It returns nullptr once an error is
// recorded, and each level passes that straight up. A null parent means the scene root.
SceneObject* build(BuildContext& ctx, const json& rawDef, SceneObject* parent) {
    // The object has no name yet, so early errors point to the parent's path followed by "/?".
    std::string where = parent ? parent->path() + "/?" : "root";
    if (!rawDef.is_object()) {
        fail(ctx, where, "an object must be a JSON object");
        return nullptr;
    }
    // The root is at depth 1, so the 65th level fails. Without the limit, a template whose
    // children use that same template would recurse without end.
    if (++ctx.depth > 64) {
        fail(ctx, where, "objects nested too deeply (or a template uses itself)");
        return nullptr;
    }
    // Held by shared pointer because the scene keeps the expanded definition after the load, for
    // making copies of this object later.
    auto defPtr = std::make_shared<json>();
    if (rawDef.contains("include")) {
        json included;
        if (!readInclude(ctx, rawDef, included, where)) return nullptr;
        if (!expandTemplate(ctx, included, *defPtr, where)) return nullptr;
    } else if (!expandTemplate(ctx, rawDef, *defPtr, where)) {
        return nullptr;
    }
    const json& def = *defPtr;

    auto nameIt = def.find("name");
    if (nameIt == def.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
        fail(ctx, where, "an object needs a non-empty \"name\"");
        return nullptr;
    }
    auto owned = std::make_unique<SceneObject>(nameIt->get<std::string>());
    // Taken before ownership moves to the parent; moving the unique_ptr does not move the object,
    // so the pointer stays valid.
    SceneObject* obj = owned.get();
    if (parent) {
        parent->addChild(std::move(owned));
    } else {
        // Only the scene root arrives without a parent: its fields go onto the scene's root.
        obj = &ctx.scene.root();
        obj->setName(nameIt->get<std::string>());
    }
    where = obj->path();
    for (auto& [key, value] : def.items())
        if (!known(kObjectKeys, key)) warn(ctx.scene, ctx.file, where, "unknown key '" + key + "'");

    // Templates an object file brings for its own repeated objects; the whole scene sees them.
    if (auto it = def.find("templates"); it != def.end()) {
        // The comma operator runs fail for its effect and then yields nullptr; the checks below
        // use the same form. These templates are registered before the children are built, so a
        // child's "use" can name them.
        if (!it->is_object()) return fail(ctx, where, "\"templates\" must be an object"), nullptr;
        for (auto& [k, v] : it->items()) ctx.scene.addTemplate(k, v);
    }

    RectTransform& rt = obj->rect();
    // "anchor" is a shorthand that sets both corners, and it is applied before anchorMin and
    // anchorMax so that either can still override it. For example, anchor [0.5, 0.5] with
    // anchorMax [1, 0.5] gives a minimum of (0.5, 0.5) and a maximum of (1, 0.5).
    Vec2 anchor = rt.anchorMin;
    bool ok = readVec(def, "anchor", anchor);
    if (def.contains("anchor")) rt.anchorMin = rt.anchorMax = anchor;
    // The chain stops at the first malformed value. Only "scale" also accepts a single number.
    ok = ok && readVec(def, "anchorMin", rt.anchorMin) && readVec(def, "anchorMax", rt.anchorMax) &&
         readVec(def, "position", rt.position) && readVec(def, "size", rt.size) &&
         readVec(def, "pivot", rt.pivot) && readVec(def, "scale", rt.scale, true);
    if (!ok) {
        fail(ctx, where, "anchor, position, size, pivot and scale must be [x, y]");
        return nullptr;
    }
    if (auto it = def.find("rotation"); it != def.end()) {
        if (!it->is_number()) return fail(ctx, where, "\"rotation\" must be a number"), nullptr;
        rt.rotation = it->get<float>();
    }
    if (auto it = def.find("color"); it != def.end()) {
        Color c;
        if (!it->is_string() || !Color::parse(it->get<std::string>().c_str(), c))
            return fail(ctx, where, "\"color\" must be \"#rrggbb\" or \"#rrggbbaa\""), nullptr;
        obj->setColor(c);
    }
    if (auto it = def.find("alpha"); it != def.end()) {
        if (!it->is_number()) return fail(ctx, where, "\"alpha\" must be a number"), nullptr;
        obj->setAlpha(it->get<float>());
    }
    if (auto it = def.find("active"); it != def.end()) {
        if (!it->is_boolean()) return fail(ctx, where, "\"active\" must be true or false"), nullptr;
        // Nothing is awoken yet, so no enable or disable hook runs here.
        obj->setActive(it->get<bool>());
    }

    if (auto it = def.find("components"); it != def.end()) {
        if (!it->is_array()) return fail(ctx, where, "\"components\" must be a list"), nullptr;
        for (const json& entry : *it) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                return fail(ctx, where, "each component needs a \"type\""), nullptr;
            std::string type = entry["type"].get<std::string>();
            auto comp = ComponentRegistry::global().create(type);
            if (!comp) return fail(ctx, where, "unknown component type '" + type + "'"), nullptr;
            Component& c = obj->attach(std::move(comp));
            // The reader refers to this entry until resolve is done, so it gets a copy of its own.
            // The copy sits behind a shared pointer and therefore stays at the same address when
            // the keepAlive vector grows.
            auto entryCopy = std::make_shared<json>(entry);
            ctx.keepAlive.push_back(entryCopy);
            auto reader = std::make_unique<FieldReader>(*entryCopy);
            // Plain values are taken now, while references, handlers and manager needs are only
            // noted in the reader. The checks for errors and unread fields must follow this call,
            // since they report on what it did.
            c.readFields(*reader);
            if (!reader->errors().empty())
                return fail(ctx, where, type + ": " + reader->errors().front()), nullptr;
            for (const std::string& field : reader->unreadFields())
                warn(ctx.scene, ctx.file, where, type + " does not read field '" + field + "'");
            // Comes last because the reader and the type name are still needed for the messages
            // above.
            ctx.pending.push_back({obj, std::move(reader), type});
        }
    }
    if (auto it = def.find("children"); it != def.end()) {
        if (!it->is_array()) return fail(ctx, where, "\"children\" must be a list"), nullptr;
        for (const json& ch : *it)
            if (!build(ctx, ch, obj)) return nullptr;
    }
    // Reached only when the object and all its children were built.
    ctx.scene.rememberDefinition(*obj, defPtr);
    --ctx.depth;
    return obj;
}

// Second pass: references and handler bindings, once every object and handler exists.
bool resolve(BuildContext& ctx, SceneObject* subtreeRoot) {
    // Handlers first: every component registers what it offers.
    std::vector<Component*> comps;
    // Visits every object in the queue and registers its components. An object is listed once per
    // component, so `comps` makes sure that none registers twice.
    for (Pending& p : ctx.pending) {
        for (auto& c : p.object->components()) {
            if (std::find(comps.begin(), comps.end(), c.get()) == comps.end()) {
                comps.push_back(c.get());
                c->registerHandlers(ctx.scene.handlers());
            }
        }
    }
    for (Pending& p : ctx.pending) {
        const std::string where = p.object->path();
        // Checked before references and handlers, so a missing manager is reported by name as the
        // cause of the failure.
        for (std::type_index need : p.reader->pendingNeeds()) {
            if (ctx.scene.managers().has(need)) continue;
            return fail(ctx, where,
                        p.type + " needs a " + ComponentRegistry::global().managerName(need) +
                            ", which the scene lacks");
        }
        for (auto& r : p.reader->pendingRefs()) {
            SceneObject* target = nullptr;
            // Inside an instantiated subtree a reference finds its own copy first.
            if (subtreeRoot && !r.path.empty() && r.path[0] == '@')
                target = subtreeRoot->findByName(std::string_view(r.path).substr(1));
            // Paths without "@" are tried from the new subtree's root first, and the scene is
            // asked only if that finds nothing. In a full load subtreeRoot is null and the scene
            // lookup does all the work.
            if (!target && subtreeRoot && r.path[0] != '@') target = subtreeRoot->findPath(r.path);
            if (!target) target = ctx.scene.find(r.path);
            if (!target) {
                // An optional reference to a missing object is skipped without calling assign. An
                // object that exists but lacks the needed component still fails below.
                if (r.optional) continue;
                return fail(ctx, where,
                            "field '" + r.field + "' names missing object '" + r.path + "'");
            }
            if (!r.assign(target))
                return fail(ctx, where,
                            "field '" + r.field + "': object '" + r.path +
                                "' lacks the component the field needs");
        }
        for (auto& h : p.reader->pendingHandlers()) {
            const HandlerRegistry::Handler* fn = nullptr;
            // Declared outside the branch because `fn` may point into it until the copy at the end
            // of the loop body. It is filled from the target object alone, so a handler of the
            // same name on another object cannot be picked by mistake.
            HandlerRegistry own;
            if (!h.binding->target.empty()) {
                SceneObject* t = ctx.scene.find(h.binding->target);
                if (!t)
                    return fail(ctx, where,
                                "field '" + h.field + "' targets missing object '" +
                                    h.binding->target + "'");
                for (auto& c : t->components()) c->registerHandlers(own);
                fn = own.find(h.binding->name);
            } else {
                fn = ctx.scene.handlers().find(h.binding->name);
            }
            // Leniency covers only a handler that is not offered; a binding whose target object is
            // missing has already failed above.
            if (!fn && ctx.lenientHandlers) {
                Log::debug("scene " + ctx.file + ": '" + h.binding->name +
                           "' is not offered here; " + where + " stays unbound");
                continue;
            }
            if (!fn)
                return fail(
                    ctx, where,
                    "field '" + h.field + "' names missing handler '" + h.binding->name + "'");
            // Stores a copy of the function, since the temporary registry `own` is gone after this
            // iteration.
            h.binding->fn = *fn;
        }
    }
    return true;
}

}  // namespace

// Parses the text a second time, now with exceptions on, because the exception carries the
// position and reason that the quiet parse throws away.
std::string SceneLoader::parseErrorText(const std::string& text) {
    try {
        json probe = json::parse(text);
        (void)probe;
    } catch (const json::parse_error& e) {
        return std::string("is not valid JSON: ") + e.what();
    }
    return "is not valid JSON";
}

std::unique_ptr<Scene> SceneLoader::loadFile(Engine& engine, const std::string& path,
                                             SceneLoadError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {path, "", "cannot be read"};
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        error = {path, "", parseErrorText(ss.str())};
        return nullptr;
    }
    // The path doubles as the file label, and loadJson derives from it the folder for includes and
    // template files.
    auto scene = loadJson(engine, doc, path, error);
    // Later instantiate calls take their include folder from this stored path.
    if (scene) scene->setFile(path);
    return scene;
}

std::unique_ptr<Scene> SceneLoader::loadJson(Engine& engine, const json& doc,
                                             const std::string& fileLabel, SceneLoadError& error) {
    // Needed because fail keeps the first message: one left over from an earlier load would hide
    // the new error.
    error = {};
    if (!doc.is_object() || !doc.contains("root")) {
        error = {fileLabel, "", "needs a JSON object with a \"root\" object"};
        return nullptr;
    }
    std::string name = doc.value("name", std::string("Scene"));
    Vec2 screen{540.f, 960.f};
    // Without a "screen" key the 540 by 960 set above stays.
    if (!readVec(doc, "screen", screen)) {
        error = {fileLabel, "", "\"screen\" must be [width, height]"};
        return nullptr;
    }
    // Owned locally until the end, so each early return below also frees whatever was built so
    // far.
    auto scene = std::make_unique<Scene>(engine, name, screen);
    for (auto& [key, value] : doc.items())
        if (!known(kSceneKeys, key)) warn(*scene, fileLabel, "", "unknown key '" + key + "'");
    // Shared templates (the game's styles) come first; the scene's own may add to them.
    if (auto it = doc.find("templateFiles"); it != doc.end()) {
        if (!it->is_array()) {
            error = {fileLabel, "", "\"templateFiles\" must be a list of file names"};
            return nullptr;
        }
        for (const json& f : *it) {
            // An entry that is not a string becomes an empty name and falls into the same check as
            // a bad path.
            std::string rel = f.is_string() ? f.get<std::string>() : std::string();
            if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos) {
                error = {fileLabel, "",
                         "template file " + f.dump() +
                             " must be a relative name inside the scenes folder"};
                return nullptr;
            }
            std::string path = dirOf(fileLabel) + "/" + rel;
            std::ifstream in(path, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            // Copying through rdbuf() leaves the state of `in` alone, so it still tells whether
            // the file was opened. A null value stands in when it was not.
            json tdoc = in ? json::parse(ss.str(), nullptr, false) : json();
            if (!in || tdoc.is_discarded() || !tdoc.is_object()) {
                error = {fileLabel, "",
                         "template file '" + rel + "' " +
                             (!in ? std::string("cannot be read") : parseErrorText(ss.str()))};
                return nullptr;
            }
            // Each top-level key of a template file is a template name and its value the object
            // definition.
            for (auto& [k, v] : tdoc.items()) scene->addTemplate(k, v);
        }
    }
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_object()) {
            error = {fileLabel, "", "\"templates\" must be an object"};
            return nullptr;
        }
        for (auto& [k, v] : it->items()) scene->addTemplate(k, v);
    }
    BuildContext ctx{*scene, fileLabel, scene.get(), {}, {}, &error};
    ctx.baseDir = dirOf(fileLabel);
    ctx.lenientHandlers = doc.value("lenientHandlers", false);
    // resolve runs only if build succeeded. The context is declared after the scene, so on failure
    // its readers are destroyed before the objects they worked for.
    if (!build(ctx, doc["root"], nullptr) || !resolve(ctx, nullptr)) return nullptr;
    return scene;
}

SceneObject* SceneLoader::instantiate(Scene& scene, const json& definition, SceneObject* parent) {
    SceneLoadError error;
    // The label is used for messages only; a scene that was not loaded from a file is identified
    // by its name.
    BuildContext ctx{scene, scene.file().empty() ? scene.name() : scene.file(), &scene, {}, {},
                     &error};
    // For a scene without a file this gives ".", so includes are looked up from the working
    // directory.
    ctx.baseDir = dirOf(scene.file());
    SceneObject* obj = build(ctx, definition, parent);
    // Passing the new object as subtree root makes references prefer this copy over objects
    // already in the scene.
    if (obj && resolve(ctx, obj)) {
        // Must follow resolve, so that components find their references and handlers bound when
        // awake runs.
        scene.awaken(*obj);
        return obj;
    }
    Log::error("instantiate failed: " + error.text());
    // A non-null object here means that building worked but resolving did not, so the new subtree
    // has to be removed again. The caller sees only nullptr; the reason goes to the log.
    if (obj) obj->destroy();
    return nullptr;
}

}  // namespace qm
