#include "engine/io/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace qm {

std::optional<std::string> SmallFile::read(const std::string& path, std::string& why,
                                           std::size_t maxBytes, bool* missing) {
    if (missing) *missing = false;
    // Non-blocking, so opening a FIFO with no writer returns at once; the checks below run on
    // what was opened, not on a name that could change in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (missing && errno == ENOENT) *missing = true;
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes / 1024) + " KiB";
        return std::nullopt;
    }
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                return std::nullopt;
            }
            if (n == 0) break;  // shrank while being read
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        // Grown while being read: what is there beyond the size is not read, and too much is
        // refused as a whole.
        char extra = 0;
        if (::read(fd, &extra, 1) > 0) {
            why = "it grew while being read";
            return std::nullopt;
        }
    } catch (const std::bad_alloc&) {
        why = "not enough memory to read it";
        return std::nullopt;
    }
    return text;
}

}  // namespace qm
