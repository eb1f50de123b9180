#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace qm {

// Files that come from outside the game (the settings file, a remote-configuration document
// given as a path): read only when they are regular files no bigger than `maxBytes`. A FIFO or
// a device would block the start or never end; a huge file would cost its size in memory
// several times over once parsed. Nothing is thrown: on failure `why` says what was wrong.
struct SmallFile {
    static constexpr std::size_t kDefaultMaxBytes = 4u * 1024u * 1024u;

    // nullopt with `why` when the file is missing (then `missing` is set), not a regular file,
    // too big or unreadable.
    static std::optional<std::string> read(const std::string& path, std::string& why,
                                           std::size_t maxBytes = kDefaultMaxBytes,
                                           bool* missing = nullptr);
};

}  // namespace qm
