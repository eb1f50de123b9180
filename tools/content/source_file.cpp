/*
 * Reads a whole file into memory as raw bytes when constructed, so that text and eachLine can hand
 * out views into one stored string.
 */
#include "source_file.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::content {

SourceFile::SourceFile(std::string path) : path_(std::move(path)) {
    // With an error code passed in, a path that cannot be examined counts as missing instead of
    // throwing filesystem_error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec))
        throw SourceError(path_, 0,
                          "missing source (run scripts/install-deps and "
                          "scripts/install-content-sources)");
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in.good() && !in.eof()) throw SourceError(path_, 0, "cannot read source");
    text_ = buffer.str();
}

bool SourceFile::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace qm::content
