#pragma once
#include <string>
#include <string_view>

#include "source_error.hpp"

namespace qm::content {

// The whole text of one source file, read at once, walked line by line.
class SourceFile {
  public:
    // Throws SourceError when the file is missing or unreadable.
    explicit SourceFile(std::string path);

    // Builds one from text already in memory (a decompressed dictionary, for example).
    SourceFile(std::string path, std::string text)
        : path_(std::move(path)), text_(std::move(text)) {}

    const std::string& path() const { return path_; }
    std::string_view text() const { return text_; }

    // Calls f(line, number) for every line, without its line break; numbers start at 1.
    template <class F>
    void eachLine(F&& f) const {
        size_t pos = 0, number = 0;
        std::string_view all = text_;
        while (pos < all.size()) {
            size_t end = all.find('\n', pos);
            if (end == std::string_view::npos) end = all.size();
            std::string_view line = all.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            f(line, ++number);
            pos = end + 1;
        }
    }

    [[noreturn]] void fail(size_t line, const std::string& what) const {
        throw SourceError(path_, line, what);
    }

    static bool exists(const std::string& path);

  private:
    std::string path_;
    std::string text_;
};

}  // namespace qm::content
