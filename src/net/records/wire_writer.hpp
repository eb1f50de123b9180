#pragma once
// Writes a record straight into JSON text, fields in declared order, compact: the same bytes
// as toJsonText() without building a JSON tree first. A ranking answer is written many
// thousand times a second, and the tree is what costs there.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/json_record.hpp"

namespace qm {

namespace wire_detail {

// Escapes as nlohmann-json does; bytes that are not UTF-8 become U+FFFD, as toJsonText does.
void appendEscaped(std::string& out, std::string_view text);

template <class T>
void append(std::string& out, const T& value);

struct FieldWriter {
    std::string* out;
    bool first = true;
    // Field names are literals: their length is known without counting.
    template <std::size_t N, class T>
    void operator()(const char (&name)[N], const T& field) {
        out->push_back(first ? '{' : ',');
        first = false;
        out->push_back('"');
        out->append(name, N - 1);
        out->append("\":", 2);
        append(*out, field);
    }
};

template <class T>
void append(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out.append(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
    } else if constexpr (std::is_floating_point_v<T>) {
        out.append(Json(static_cast<double>(value)).dump());
    } else if constexpr (std::is_same_v<T, std::string>) {
        appendEscaped(out, value);
    } else if constexpr (json_detail::IsVector<T>::value) {
        out.push_back('[');
        bool first = true;
        for (const auto& e : value) {
            if (!first) out.push_back(',');
            first = false;
            append(out, e);
        }
        out.push_back(']');
    } else {
        FieldWriter w{&out};
        // visit() only hands the fields to the writer, which reads them.
        const_cast<T&>(value).visit(w);
        if (w.first) out.push_back('{');
        out.push_back('}');
    }
}

}  // namespace wire_detail

template <class T>
std::string writeJson(const T& value) {
    // Records of one kind come out about as long each time: room for the longest this thread
    // has written, so the text is not grown and copied again and again.
    thread_local std::size_t room = 256;
    std::string out;
    out.reserve(room);
    wire_detail::append(out, value);
    room = std::max(room, std::min<std::size_t>(out.size(), 64 * 1024));
    return out;
}

}  // namespace qm
