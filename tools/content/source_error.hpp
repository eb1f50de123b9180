#pragma once
#include <stdexcept>
#include <string>

namespace qm::content {

// A source file that is missing, truncated or not in the expected format. The message names
// the file and, when known, the line.
class SourceError : public std::runtime_error {
  public:
    SourceError(const std::string& file, size_t line, const std::string& what)
        : std::runtime_error(file + (line ? ":" + std::to_string(line) : std::string()) + ": " +
                             what),
          file_(file),
          line_(line) {}

    const std::string& file() const { return file_; }
    size_t line() const { return line_; }

  private:
    std::string file_;
    size_t line_;
};

}  // namespace qm::content
