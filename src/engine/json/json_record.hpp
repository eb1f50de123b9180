#pragma once
// Plain records to and from JSON.
//
// A record lists its fields once, in the order they are written:
//
//     struct Question {
//         int id = 0;
//         std::string question, answer;
//         template <class V> void visit(V& v) { v("id", id); v("question", question); v("answer",
//         answer); }
//     };
//
// visit() must do nothing but hand each field to v. Supported field types: bool, every integer
// type, float, double, std::string, records, and std::vector of any of these (nested freely).
//
// Writing gives every field, in declared order, compact. Reading is lenient: fields are taken
// by name, unknown names are ignored, and an absent field, a null, a value of the wrong JSON type
// or a number out of the field's range leaves the field at its default (0, false, empty). Array
// elements of the wrong type are left out. Nothing here throws on bad input.
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

using Json = nlohmann::ordered_json;

namespace json_detail {

struct Probe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, Probe& p) {
    t.visit(p);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool kSupported =
    std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T> ||
    std::is_same_v<T, std::string> || Record<T> || IsVector<T>::value;

template <class T>
Json write(const T& value);

struct Writer {
    Json* out;
    template <class T>
    void operator()(const char* name, const T& field) {
        (*out)[name] = write(field);
    }
};

template <class T>
Json write(const T& value) {
    static_assert(kSupported<T>, "field type not supported by the JSON record helpers");
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // Written as the shortest text that reads back as this float ("0.1", not
        // "0.10000000149011612").
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        double d = static_cast<double>(value);
        if (res.ec == std::errc()) std::from_chars(buf, res.ptr, d);
        return Json(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json arr = Json::array();
        for (const auto& e : value) arr.push_back(write(e));
        return arr;
    } else {
        Json obj = Json::object();
        Writer w{&obj};
        // visit() only passes fields to the writer, which reads them.
        const_cast<T&>(value).visit(w);
        return obj;
    }
}

template <class J, class T>
bool read(const J& j, T& out);

template <class J>
struct Reader {
    const J* obj;
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = obj->find(name);
        if (it != obj->end()) read(*it, field);
    }
};

// Reads j into out; false (out untouched) when j has the wrong type for it.
template <class J, class T>
bool read(const J& j, T& out) {
    static_assert(kSupported<T>, "field type not supported by the JSON record helpers");
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.template get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            auto v = j.template get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.template get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0 || static_cast<std::uint64_t>(v) >
                                 static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return false;
            } else {
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return false;
            }
            out = static_cast<T>(v);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        out = static_cast<T>(j.template get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.template get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T items;
        for (const auto& e : j) {
            typename T::value_type item{};
            if (read(e, item)) items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else {
        if (!j.is_object()) return false;
        T rec{};
        Reader<J> r{&j};
        rec.visit(r);
        out = std::move(rec);
        return true;
    }
}

}  // namespace json_detail

// The JSON of a record, a list or a plain value, fields in declared order.
template <class T>
Json toJson(const T& value) {
    return json_detail::write(value);
}

// Compact JSON text. Invalid UTF-8 in a text field is written as U+FFFD rather than failing.
template <class T>
std::string toJsonText(const T& value) {
    return toJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Parses text; nullopt when it is not JSON.
inline std::optional<Json> parseJson(std::string_view text) {
    try {
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads a record (or list, or value) from parsed JSON. Every field starts from its default, so
// absent fields end at their defaults. Returns false, leaving out untouched, when the JSON is of
// the wrong kind altogether (an array where a record is expected, say).
template <class J, class T>
requires nlohmann::detail::is_basic_json<J>::value bool fromJson(const J& json, T& out) {
    try {
        T tmp{};
        if (!json_detail::read(json, tmp)) return false;
        out = std::move(tmp);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// As above from text; false for text that does not parse.
template <class T>
bool fromJson(std::string_view text, T& out) {
    std::optional<Json> j = parseJson(text);
    return j && fromJson(*j, out);
}

}  // namespace qm
