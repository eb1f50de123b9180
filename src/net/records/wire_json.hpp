#pragma once
// Reading a wire record when a wrong answer matters more than a lenient one.
//
// fromJson() of engine/json is lenient: a field of the wrong type reads as its default. A
// server must refuse such a body instead of acting on a half-read record, so readStrict()
// checks every field the text carries against the record's own field types first. Names the
// record does not know are still ignored, and null counts as absent.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/json_record.hpp"

namespace qm {

namespace wire_detail {

// A field's place in the record is prefix + name ("hints.count", "items[]"); it is only put
// together for the reason of a refusal, so a body that fits costs no text per field.
template <class T>
bool typeFits(const Json& j, std::string& why, std::string_view prefix, std::string_view name);

struct Checker {
    const Json* obj;
    std::string* why;
    std::string prefix;
    bool ok = true;
    template <class T>
    void operator()(const char* name, T&) {
        if (!ok) return;
        auto it = obj->find(name);
        if (it == obj->end() || it->is_null()) return;
        ok = typeFits<T>(*it, *why, prefix, name);
    }
};

template <class T>
bool typeFits(const Json& j, std::string& why, std::string_view prefix, std::string_view name) {
    auto where = [&] { return std::string(prefix).append(name); };
    auto wrong = [&](const char* want) {
        why = "\"" + where() + "\" is not " + want;
        return false;
    };
    if constexpr (std::is_same_v<T, bool>) {
        return j.is_boolean() || wrong("true or false");
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return wrong("a number in range");
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0) return wrong("a number in range");
            } else {
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return wrong("a number in range");
            }
            return true;
        }
        return wrong("a whole number");
    } else if constexpr (std::is_floating_point_v<T>) {
        return j.is_number() || wrong("a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        return j.is_string() || wrong("a text");
    } else if constexpr (json_detail::IsVector<T>::value) {
        if (!j.is_array()) return wrong("a list");
        for (const auto& e : j)
            if (!typeFits<typename T::value_type>(e, why, where(), "[]")) return false;
        return true;
    } else {
        if (!j.is_object()) return wrong("an object");
        T probe{};
        Checker c{&j, &why, prefix.empty() && name.empty() ? std::string() : where() + "."};
        probe.visit(c);
        return c.ok;
    }
}

}  // namespace wire_detail

// Reads a record from JSON text. False, with the reason in why, when the text is not JSON,
// not an object, or a known field has the wrong type; out is then untouched.
template <class T>
bool readStrict(std::string_view text, T& out, std::string& why) {
    std::optional<Json> j = parseJson(text);
    if (!j) {
        why = "not JSON";
        return false;
    }
    if (!j->is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (!wire_detail::typeFits<T>(*j, why, "", "")) return false;
    if (!fromJson(*j, out)) {
        why = "not a record";
        return false;
    }
    return true;
}

}  // namespace qm
