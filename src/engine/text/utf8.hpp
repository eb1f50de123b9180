#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::utf8 {

// Decodes the code point at `pos` and advances past it. Broken sequences come out as U+FFFD,
// one byte at a time, so bad text never stalls a loop.
char32_t next(std::string_view text, size_t& pos);
void append(std::string& out, char32_t cp);
// Number of code points.
size_t length(std::string_view text);
// Byte offset where the code point before `end` starts.
size_t previousStart(std::string_view text, size_t end);
// The text without its last code point.
std::string dropLast(std::string_view text);
// At most `count` code points from the start.
std::string_view prefix(std::string_view text, size_t count);

}  // namespace qm::utf8
