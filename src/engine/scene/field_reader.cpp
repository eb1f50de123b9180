/*
 * Turns one component's JSON entry into member values and queues what has to wait until the scene
 * is built. Lookups go through find, which notes the key as read, so unreadFields can report the
 * rest afterwards. A value of the wrong kind adds a line to errors_ instead of throwing, and later
 * fields can still be read. Queued references and handlers point into the component, so it must
 * stay at its address until they are resolved.
 */
#include "engine/scene/field_reader.hpp"

#include <algorithm>

namespace qm {

using nlohmann::json;

// Stores the key's address, not a copy, and unreadFields compares the same addresses, so the entry
// must outlive the reader and stay unchanged.
nlohmann::json::const_iterator FieldReader::find(const char* name) const {
    auto it = entry_.find(name);
    // Only keys the entry has can go unread; their names live as long as the entry.
    if (it != entry_.end()) read_.push_back(&it.key());
    return it;
}

bool FieldReader::has(const char* name) const {
    return find(name) != entry_.end();
}

std::vector<std::string> FieldReader::unreadFields() const {
    std::vector<std::string> out;
    // key() throws on iterators over anything but an object, so an array or a plain value ends
    // here.
    if (!entry_.is_object()) return out;
    for (auto it = entry_.begin(); it != entry_.end(); ++it)
        if (it.key() != "type" && std::find(read_.begin(), read_.end(), &it.key()) == read_.end())
            out.push_back(it.key());
    return out;
}

void FieldReader::typeError(const char* name, const char* expected) {
    errors_.push_back(std::string("field '") + name + "' must be " + expected);
}

// Any number fits a numeric field; the conversion is the one nlohmann's get<T> makes.
template <class T>
void FieldReader::number(const char* name, T& out) {
    // A fraction read into an int is cut: 2.7 becomes 2.
    auto it = find(name);
    if (it == entry_.end()) return;
    if (it->is_number())
        out = it->get<T>();
    else
        typeError(name, "a number");
}

template <class T>
void FieldReader::numbers(const char* name, std::vector<T>& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (!it->is_array()) return typeError(name, "a list of numbers");
    // Cleared once the value proves to be a list, so an absent field or another type keeps the
    // defaults. A bad element stops the loop with the earlier ones kept: [1, 2, "x"] leaves 1 and
    // 2 and records an error.
    out.clear();
    for (auto& v : *it) {
        if (!v.is_number()) return typeError(name, "a list of numbers");
        out.push_back(v.get<T>());
    }
}

void FieldReader::field(const char* name, int& out) {
    number(name, out);
}

void FieldReader::field(const char* name, float& out) {
    number(name, out);
}

void FieldReader::field(const char* name, double& out) {
    number(name, out);
}

// Whole numbers count too: 0 is false and 2 is true, while 1.0 is a float in JSON and is refused.
void FieldReader::field(const char* name, bool& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else if (it->is_number_integer())
        out = it->get<int>() != 0;
    else
        typeError(name, "true or false");
}

void FieldReader::field(const char* name, std::string& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        typeError(name, "a text");
}

void FieldReader::field(const char* name, Vec2& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    // The size is tested first because indexing a const JSON array past its end is undefined. A
    // single number fills both axes: 3 gives {3, 3}.
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    else if (it->is_number())
        out = {it->get<float>(), it->get<float>()};
    else
        typeError(name, "[x, y]");
}

void FieldReader::field(const char* name, Color& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (!it->is_string() || !Color::parse(it->get<std::string>().c_str(), out))
        typeError(name, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
}

void FieldReader::field(const char* name, std::vector<std::string>& out) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (!it->is_array()) return typeError(name, "a list of texts");
    out.clear();
    for (auto& v : *it) {
        if (!v.is_string()) return typeError(name, "a list of texts");
        out.push_back(v.get<std::string>());
    }
}

void FieldReader::field(const char* name, std::vector<int>& out) {
    numbers(name, out);
}

void FieldReader::field(const char* name, std::vector<float>& out) {
    numbers(name, out);
}

void FieldReader::pushPath(const char* name, const std::string& path, bool optional,
                           std::function<bool(SceneObject*)> assign) {
    refs_.push_back({name, path, optional, std::move(assign)});
}

void FieldReader::pushRef(const char* name, bool optional,
                          std::function<bool(SceneObject*)> assign) {
    auto it = find(name);
    if (it == entry_.end()) {
        // A missing field `bar` queues "@bar", the form Scene::find takes as a search by name.
        pushPath(name, std::string("@") + name, optional, std::move(assign));
    } else if (it->is_null()) {
        // Written as null on purpose: stays empty.
    } else if (it->is_string()) {
        pushPath(name, it->get<std::string>(), optional, std::move(assign));
    } else {
        typeError(name, "a path");
    }
}

void FieldReader::ref(const char* name, SceneObject*& out, bool optional) {
    pushRef(name, optional, [&out](SceneObject* o) {
        out = o;
        return true;
    });
}

void FieldReader::forEachListPath(const char* name,
                                  const std::function<void(const std::string&, size_t)>& fn) {
    auto it = find(name);
    if (it == entry_.end()) return;
    if (!it->is_array()) return typeError(name, "a list of paths");
    size_t i = 0;
    for (auto& v : *it) {
        if (!v.is_string()) return typeError(name, "a list of paths");
        fn(v.get<std::string>(), i++);
    }
}

void FieldReader::refList(const char* name, std::vector<SceneObject*>& out) {
    out.clear();
    forEachListPath(name, [&](const std::string& path, size_t i) {
        // The slot is reserved now so the list keeps the file's order, whatever order the paths
        // are resolved in. The callback holds the index, not the element's address, because later
        // push_backs may move the elements.
        out.push_back(nullptr);
        pushPath(name, path, false, [&out, i](SceneObject* o) {
            out[i] = o;
            return true;
        });
    });
}

void FieldReader::handler(const char* name, HandlerBinding& out) {
    auto it = find(name);
    if (it == entry_.end() || it->is_null()) return;
    if (it->is_string()) {
        out.name = it->get<std::string>();
    } else if (it->is_object() && it->contains("handler") && (*it)["handler"].is_string()) {
        out.name = (*it)["handler"].get<std::string>();
        if (it->contains("arg")) {
            const json& a = (*it)["arg"];
            // dump() writes JSON text, so 5 becomes "5"; a string goes through get instead, as
            // dump would keep its quotes.
            out.arg = a.is_string() ? a.get<std::string>() : a.dump();
        }
        if (it->contains("target") && (*it)["target"].is_string())
            out.target = (*it)["target"].get<std::string>();
    } else {
        return typeError(name, "a handler name");
    }
    // Only the binding's address is queued; fn is not set here, so a fresh binding stays unbound
    // until the name is resolved.
    handlers_.push_back({name, &out});
}

}  // namespace qm
